// A failing disk for the preference store's tests: an SQLite VFS over the usual one that fails as
// a full disk, a process out of file descriptors, or a read-only file or folder would, even for root.
#pragma once

namespace engine::test {

enum class Fault {
  None,
  // Every write to a file fails with SQLITE_FULL, and growing a -shm fails with SQLITE_IOERR_SHMSIZE
  // ("disk I/O error"), as on a disk with no room left.
  FullDisk,
  // Opening any file fails with SQLITE_CANTOPEN ("unable to open database file").
  NoDescriptors,
  // An existing file asked for writing opens read-only, as a file without write permission does;
  // new files can still be made.
  ReadOnlyFiles,
  // ReadOnlyFiles, and nothing can be made (no new file, -wal or -shm) or deleted.
  ReadOnlyFolder,
};

// While it lives, this is SQLite's default VFS, so every connection the store opens without naming a
// VFS goes through it; connections keep using it after it is gone (failing nothing then). One at a
// time.
class FaultVfs {
 public:
  FaultVfs();  // fails nothing until Set()
  ~FaultVfs();
  FaultVfs(const FaultVfs&) = delete;
  FaultVfs& operator=(const FaultVfs&) = delete;

  void Set(Fault fault);
};

}  // namespace engine::test
