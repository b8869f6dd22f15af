/*
 * Registers a thin SQLite file system (VFS) as the default and makes the earlier default current
 * again when the object is destroyed. Each file opened through it is a File record with the
 * system's own record behind it in the same memory, and the methods pass their calls on to that
 * record, except for the write. A connection is affected only if it is opened while the object
 * lives, and it must be closed before the object goes, because it keeps a pointer to vfs_.
 */
#pragma once
// A disk with no room left, for SQLite: while a FullDisk lives, every write SQLite makes to a file
// fails as the system's write does on a full disk (SQLITE_FULL); opening, reading and locking go
// through to the system's own files.

#include <sqlite3.h>

#include <stdexcept>

namespace korvalen::testing {

class FullDisk {
public:
    FullDisk() {
        real_ = sqlite3_vfs_find(nullptr);
        // The copy keeps the system's functions for deleting, checking and naming files; only the
        // fields set below differ.
        vfs_ = *real_;
        vfs_.zName = "korvalen-full-disk";
        // SQLite allocates szOsFile bytes for each open file, so this makes room for both records.
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &Open;
        vfs_.pAppData = real_;
        // The 1 makes it the default, so code that names no file system gets it.
        if (sqlite3_vfs_register(&vfs_, 1) != SQLITE_OK) {
            throw std::runtime_error("the full disk's file system could not be registered");
        }
    }
    ~FullDisk() {
        sqlite3_vfs_unregister(&vfs_);
        // real_ was registered all along; this call only makes it the default again.
        sqlite3_vfs_register(real_, 1);
    }
    // SQLite holds the address of vfs_, so a copy would be a file system it does not know.
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real; // the system's file, held just after this record
    };

    static sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* file, int flags, int* outFlags) {
        auto* self = reinterpret_cast<File*>(file);
        // self + 1 is the first byte after File, where the extra room begins.
        self->real = reinterpret_cast<sqlite3_file*>(self + 1);
        self->base.pMethods = nullptr;
        sqlite3_vfs* real = static_cast<sqlite3_vfs*>(vfs->pAppData);
        // Passes real and not vfs, because the system's xOpen may use its own pAppData, which the
        // copy has overwritten.
        const int rc = real->xOpen(real, name, self->real, flags, outFlags);
        // SQLite calls xClose even after a failed open if pMethods is set, so it is set exactly
        // when the system's file has methods to close it with.
        if (self->real->pMethods) {
            self->base.pMethods = &Methods();
        }
        return rc;
    }

    static const sqlite3_io_methods& Methods() {
        // The entries follow the field order of sqlite3_io_methods. Version 3 announces the shared
        // memory and xFetch functions, so the system's file must have them too. The table is
        // static because open files keep pointing to it.
        static const sqlite3_io_methods methods = {
            3,
            [](sqlite3_file* f) {
                sqlite3_file* real = Real(f);
                return real->pMethods->xClose(real);
            },
            [](sqlite3_file* f, void* data, int amount, sqlite3_int64 offset) {
                return Real(f)->pMethods->xRead(Real(f), data, amount, offset);
            },
            [](sqlite3_file*, const void*, int, sqlite3_int64) { return SQLITE_FULL; },
            [](sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); },
            [](sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); },
            [](sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xLock(Real(f), lock); },
            [](sqlite3_file* f, int lock) { return Real(f)->pMethods->xUnlock(Real(f), lock); },
            [](sqlite3_file* f, int* out) { return Real(f)->pMethods->xCheckReservedLock(Real(f), out); },
            [](sqlite3_file* f, int op, void* arg) { return Real(f)->pMethods->xFileControl(Real(f), op, arg); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); },
            [](sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); },
            [](sqlite3_file* f, int region, int size, int extend, void volatile** out) {
                return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
            },
            [](sqlite3_file* f, int offset, int n, int flags) {
                return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
            },
            [](sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); },
            [](sqlite3_file* f, int remove) { return Real(f)->pMethods->xShmUnmap(Real(f), remove); },
            [](sqlite3_file* f, sqlite3_int64 offset, int amount, void** out) {
                return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
            },
            [](sqlite3_file* f, sqlite3_int64 offset, void* page) {
                return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
            },
        };
        return methods;
    }

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
};

} // namespace korvalen::testing
