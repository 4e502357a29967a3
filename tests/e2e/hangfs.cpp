// SPDX-FileCopyrightText: 2026 The Norvik developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A helper of the end-to-end tests: a file system with one small file, hung.txt, as a network
// share that hangs shows it: its name and size are given at once, it opens, and a read of its
// bytes never returns. Run as `hangfs -f MOUNTPOINT`; it prints READS <n> on standard error for
// each read asked for.

#define FUSE_USE_VERSION 31

#include <fuse.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

const char kName[] = "/hung.txt";
const off_t kSize = 12;
int reads = 0;

int fsGetattr(const char *path, struct stat *st, fuse_file_info *fi)
{
    (void)fi;
    memset(st, 0, sizeof *st);
    if (strcmp(path, "/") == 0) {
        st->st_mode = S_IFDIR | 0755;
        st->st_nlink = 2;
        return 0;
    }
    if (strcmp(path, kName) == 0) {
        st->st_mode = S_IFREG | 0644;
        st->st_nlink = 1;
        st->st_size = kSize;
        return 0;
    }
    return -ENOENT;
}

int fsReaddir(const char *path,
              void *buffer,
              fuse_fill_dir_t fill,
              off_t offset,
              fuse_file_info *fi,
              fuse_readdir_flags flags)
{
    (void)offset;
    (void)fi;
    (void)flags;
    if (strcmp(path, "/") != 0)
        return -ENOENT;
    fill(buffer, ".", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, "..", nullptr, 0, fuse_fill_dir_flags(0));
    fill(buffer, kName + 1, nullptr, 0, fuse_fill_dir_flags(0));
    return 0;
}

int fsOpen(const char *path, fuse_file_info *fi)
{
    (void)fi;
    return strcmp(path, kName) == 0 ? 0 : -ENOENT;
}

int fsRead(const char *path, char *buffer, size_t size, off_t offset, fuse_file_info *fi)
{
    (void)path;
    (void)buffer;
    (void)size;
    (void)offset;
    (void)fi;
    std::fprintf(stderr, "READS %d\n", ++reads);
    // The share never answers; the file system's other requests go on in threads of their own.
    for (;;)
        pause();
}

} // namespace

int main(int argc, char *argv[])
{
    fuse_operations operations {};
    operations.getattr = fsGetattr;
    operations.open = fsOpen;
    operations.read = fsRead;
    operations.readdir = fsReaddir;
    std::setvbuf(stderr, nullptr, _IOLBF, 0);
    return fuse_main(argc, argv, &operations, nullptr);
}
