// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include "storage/Failure.h"
#include "window/AnimatedWindow.h"

#include <QList>

#include <functional>

// Records every call the animations make and keeps the geometry they set.
class RecordingWindow : public AnimatedWindow
{
public:
    enum class Kind { SetLeft, SetTop, SetHeight, Move, Show, Pump };
    // The geometry the window has after the call if it succeeds: a setter fills in the value asked
    // for and takes the rest from the members.
    struct Call
    {
        Kind kind;
        double left = 0;
        double top = 0;
        double width = 0;
        double height = 0;
    };

    // Public so that a test can set the start geometry without adding to calls.
    double m_left = 0;
    double m_top = 0;
    double m_width = 5535;
    double m_height = 0;
    double m_screenWidth = 19200;
    bool m_shown = false;
    QList<Call> calls;
    // Runs at every event pump, as the window's own handlers would.
    std::function<void()> onPump;
    // Throws for the calls it answers true to (index among all calls so far).
    std::function<bool(Kind)> failOn;

    double left() const override { return m_left; }
    double top() const override { return m_top; }
    double width() const override { return m_width; }
    double height() const override { return m_height; }

    void setLeft(double left) override
    {
        // Recorded before the member is set: if record() throws, the call is in the list but the
        // geometry stays as it was. The other setters, move() and show() keep this order.
        record({ Kind::SetLeft, left, m_top, m_width, m_height });
        m_left = left;
    }
    void setTop(double top) override
    {
        record({ Kind::SetTop, m_left, top, m_width, m_height });
        m_top = top;
    }
    void setHeight(double height) override
    {
        record({ Kind::SetHeight, m_left, m_top, m_width, height });
        m_height = height;
    }
    void move(double left, double top, double width, double height) override
    {
        record({ Kind::Move, left, top, width, height });
        m_left = left;
        m_top = top;
        m_width = width;
        m_height = height;
    }
    void show() override
    {
        record({ Kind::Show, m_left, m_top, m_width, m_height });
        m_shown = true;
    }
    double screenWidth() const override { return m_screenWidth; }
    void pumpEvents() override
    {
        // A change that onPump makes to the members shows from the next call on, not in this
        // entry.
        record({ Kind::Pump, m_left, m_top, m_width, m_height });
        if (onPump)
            onPump();
    }

    QList<Call> callsOf(Kind kind) const
    {
        QList<Call> found;
        for (const Call &call : calls) {
            if (call.kind == kind)
                found.append(call);
        }
        return found;
    }

private:
    void record(const Call &call)
    {
        // Appended before failOn is asked, so a failing call is counted too, and calls.size() - 1
        // is its index while failOn runs.
        calls.append(call);
        if (failOn && failOn(call.kind))
            throw Failure(FailureNumber::kObjectNotSet, QStringLiteral("failing on purpose"));
    }
};
