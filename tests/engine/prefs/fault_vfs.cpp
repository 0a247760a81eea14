// A failing disk for the preference store's tests: the VFS, its files and their faults.
#include "engine/prefs/fault_vfs.h"

#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace engine::test {

namespace {

// Read afresh by every call that depends on it, so a change also reaches files already open: their
// next Write or ShmMap sees it. The read-only faults act at Open and Delete instead, so a file
// opened before them stays writable.
std::atomic<Fault> g_fault{Fault::None};
sqlite3_vfs* g_real = nullptr;  // the VFS that was the default when the first FaultVfs was made

// Both read-only faults turn a writable open of an existing file into a read-only one; Open and
// Delete treat ReadOnlyFolder further on their own.
bool ReadOnly() { return g_fault == Fault::ReadOnlyFiles || g_fault == Fault::ReadOnlyFolder; }

bool FileExists(const char* path) { return path && ::access(path, F_OK) == 0; }

// Returns -1 for a file that cannot be examined and 0 for an empty one. ShmMap needs the two
// apart: a negative size is how it knows the -shm is missing.
long long FileSize(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? static_cast<long long>(info.st_size) : -1;
}

// Our file: the header SQLite sees, then the real VFS's file right behind it.
struct FaultFile {
  // Must stay the first member: SQLite hands back a pointer to this header, and the casts to
  // FaultFile rely on both having the same address.
  sqlite3_file base;
  // Points into the same block of memory, kHeaderSize bytes further on, so it has no allocation of
  // its own to free.
  sqlite3_file* real;
  const char* name;  // SQLite keeps the name alive until the file is closed; null for temporary files
};

sqlite3_file* Real(sqlite3_file* file) { return reinterpret_cast<FaultFile*>(file)->real; }

// Clearing the method table marks the file closed for SQLite, whatever the real close answered.
int Close(sqlite3_file* file) {
  const int rc = Real(file)->pMethods ? Real(file)->pMethods->xClose(Real(file)) : SQLITE_OK;
  file->pMethods = nullptr;
  return rc;
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
  // Refused before the real file is touched, so not even part of the data lands. Only writes are
  // refused; reads, truncates and syncs still go through.
  if (g_fault == Fault::FullDisk) return SQLITE_FULL;
  return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) { return Real(file)->pMethods->xTruncate(Real(file), size); }
int Sync(sqlite3_file* file, int flags) { return Real(file)->pMethods->xSync(Real(file), flags); }
int FileSizeOf(sqlite3_file* file, sqlite3_int64* size) { return Real(file)->pMethods->xFileSize(Real(file), size); }
int Lock(sqlite3_file* file, int level) { return Real(file)->pMethods->xLock(Real(file), level); }
int Unlock(sqlite3_file* file, int level) { return Real(file)->pMethods->xUnlock(Real(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Real(file)->pMethods->xSectorSize(Real(file)); }
int DeviceCharacteristics(sqlite3_file* file) { return Real(file)->pMethods->xDeviceCharacteristics(Real(file)); }
// SQLite changes the -shm through mapped memory and not through Write, so a full disk or a locked
// folder has to be imitated here as well.
int ShmMap(sqlite3_file* file, int page, int pageSize, int extend, void volatile** out) {
  const char* name = reinterpret_cast<FaultFile*>(file)->name;
  if (name) {
    const std::string shm = std::string(name) + "-shm";
    const long long size = FileSize(shm);
    // The usual VFS makes the -shm itself, and grows it by writing into it.
    if (g_fault == Fault::ReadOnlyFolder && size < 0) return SQLITE_CANTOPEN;
    // Only growth fails. Page 1 with a page size of 32768 needs 65536 bytes: a -shm of 32768 is
    // refused when extend is set, one of 65536 still maps. The cast keeps the product from
    // overflowing an int.
    if (g_fault == Fault::FullDisk && extend && size < static_cast<long long>(page + 1) * pageSize) {
      return SQLITE_IOERR_SHMSIZE;
    }
  }
  return Real(file)->pMethods->xShmMap(Real(file), page, pageSize, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Real(file)->pMethods->xShmBarrier(Real(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag); }
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** out) {
  return Real(file)->pMethods->xFetch(Real(file), offset, amount, out);
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
  return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// Matched to the fields by position, so the order must follow sqlite3_io_methods. Version 3 is
// what makes SQLite look at the shared-memory calls and at Fetch and Unfetch.
const sqlite3_io_methods kFileMethods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSizeOf,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

// Rounds the header up to the strictest alignment, since the real file's structure starts right
// after it. With a 24-byte header and an alignment of 16: (24 + 15) / 16 * 16 = 32.
constexpr size_t kHeaderSize =
    (sizeof(FaultFile) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);

// Fills in the header before any fault can return. SQLite calls xClose whenever the method table
// is set, even after a failed open, so the table stays null until the real open has worked.
int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
  auto* ours = reinterpret_cast<FaultFile*>(file);
  ours->base.pMethods = nullptr;
  ours->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + kHeaderSize);
  ours->real->pMethods = nullptr;
  ours->name = name;
  if (g_fault == Fault::NoDescriptors) return SQLITE_CANTOPEN;
  if (ReadOnly() && name && (flags & SQLITE_OPEN_READWRITE)) {
    if (FileExists(name)) {
      // CREATE has to go along with READWRITE, because SQLite allows it only for writable opens.
      flags = (flags & ~(SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE)) | SQLITE_OPEN_READONLY;
    } else if (g_fault == Fault::ReadOnlyFolder) {
      // What the usual VFS answers when the folder refuses a new file.
      const bool journal = flags & (SQLITE_OPEN_WAL | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_SUPER_JOURNAL);
      return journal ? SQLITE_READONLY_DIRECTORY : SQLITE_CANTOPEN;
    }
  }
  // The real VFS reports through outFlags the mode it used, which is how SQLite learns that a
  // downgraded database is read-only.
  const int rc = g_real->xOpen(g_real, name, ours->real, flags, outFlags);
  if (rc == SQLITE_OK) ours->base.pMethods = &kFileMethods;
  return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDirectory) {
  if (g_fault == Fault::ReadOnlyFolder) return SQLITE_IOERR_DELETE;
  return g_real->xDelete(g_real, name, syncDirectory);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) { return g_real->xAccess(g_real, name, flags, out); }
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
  return g_real->xFullPathname(g_real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) { return g_real->xDlOpen(g_real, name); }
void DlError(sqlite3_vfs*, int size, char* out) { g_real->xDlError(g_real, size, out); }
void (*DlSym(sqlite3_vfs*, void* handle, const char* symbol))(void) { return g_real->xDlSym(g_real, handle, symbol); }
void DlClose(sqlite3_vfs*, void* handle) { g_real->xDlClose(g_real, handle); }
int Randomness(sqlite3_vfs*, int size, char* out) { return g_real->xRandomness(g_real, size, out); }
int Sleep(sqlite3_vfs*, int microseconds) { return g_real->xSleep(g_real, microseconds); }
int CurrentTime(sqlite3_vfs*, double* out) { return g_real->xCurrentTime(g_real, out); }
int GetLastError(sqlite3_vfs*, int size, char* out) { return g_real->xGetLastError(g_real, size, out); }
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) { return g_real->xCurrentTimeInt64(g_real, out); }

// Made once and never freed: a connection opened through it may outlive every FaultVfs.
sqlite3_vfs* Vfs() {
  // Looks up the default VFS before this one is registered. The other way round, g_real could be
  // this VFS itself and each forwarded call would recurse without end.
  static sqlite3_vfs vfs = [] {
    g_real = sqlite3_vfs_find(nullptr);
    sqlite3_vfs made{};
    made.iVersion = 2;
    // SQLite allocates this many bytes for each file, so it must cover our header and the real
    // VFS's structure behind it.
    made.szOsFile = static_cast<int>(kHeaderSize) + g_real->szOsFile;
    made.mxPathname = g_real->mxPathname;
    made.zName = "orbdream-fault";
    made.xOpen = Open;
    made.xDelete = Delete;
    made.xAccess = Access;
    made.xFullPathname = FullPathname;
    made.xDlOpen = DlOpen;
    made.xDlError = DlError;
    made.xDlSym = DlSym;
    made.xDlClose = DlClose;
    made.xRandomness = Randomness;
    made.xSleep = Sleep;
    made.xCurrentTime = CurrentTime;
    made.xGetLastError = GetLastError;
    made.xCurrentTimeInt64 = CurrentTimeInt64;
    return made;
  }();
  return &vfs;
}

}  // namespace

FaultVfs::FaultVfs() {
  // Cleared before registering, so that no connection meets a fault left from before.
  g_fault = Fault::None;
  // The 1 makes it the default VFS, which is what catches opens that name none.
  sqlite3_vfs_register(Vfs(), 1);
}

FaultVfs::~FaultVfs() {
  g_fault = Fault::None;
  sqlite3_vfs_unregister(Vfs());
}

void FaultVfs::Set(Fault fault) { g_fault = fault; }

}  // namespace engine::test
