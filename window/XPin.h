#pragma once

#include <QWidget>

class QLabel;

// The push pin in a window's corner: a click toggles whether the bound window stays above all
// other windows.
class XPin : public QWidget
{
    Q_OBJECT

public:
    explicit XPin(QWidget *parent = nullptr);

    // The pin state the control last applied (never read back from the window).
    bool FormOnFront() const;
    // Pins (true) or unpins (false) the bound window; applied on every write.
    void FormOnFront(bool vopt);

    // Binds the control to `MyForm`; a null window keeps the earlier binding.
    void init(QWidget *MyForm);

    // Binds to `MyForm` and switches its topmost state without touching the pin's look or state.
    void SetFormOnFront(bool opt, QWidget *MyForm = nullptr);

Q_SIGNALS:
    void formOnFrontChanged(bool on);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void picPin_Click();
    void ApplyPinState(bool on);

    QLabel *m_picPin = nullptr;
    QWidget *m_boundWindow = nullptr;
    bool m_onFront = false;
};
