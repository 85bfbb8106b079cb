// Durable files on Linux.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <utility>

namespace vok {

std::FILE* OpenRegularFile(const std::string& name, Access access) {
  const int flags = access == Access::kRead ? O_RDONLY : O_WRONLY | O_CREAT | O_APPEND;
  // A terminal at the name is refused, and must not become this process's controlling terminal first.
  const int descriptor = open(name.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  struct stat status {};
  const bool regular = fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
  std::FILE* const file = regular && fcntl(descriptor, F_SETFL, flags) == 0
                              ? fdopen(descriptor, access == Access::kRead ? "r" : "a")
                              : nullptr;
  if (!file) {
    close(descriptor);
    if (!regular) errno = EINVAL;
  }
  return file;
}

std::FILE* CreateNewFile(const std::string& name, bool text) {
  std::remove(name.c_str());
  // Whatever stands at the name now was put there after the removal, and is not written into.
  return CreateFileAtFreeName(name, text);
}

std::FILE* CreateFileAtFreeName(const std::string& name, bool) {
  const int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
  if (descriptor < 0) return nullptr;
  std::FILE* const file = fdopen(descriptor, "w");
  if (!file) close(descriptor);
  return file;
}

unsigned ProcessNumber() { return static_cast<unsigned>(getpid()); }

bool CommitFile(std::FILE* file) {
  // EINVAL: a pipe or a device, which has no disk behind it.
  return std::fflush(file) == 0 && (fdatasync(fileno(file)) == 0 || errno == EINVAL);
}

void CommitFileName(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(name).replace_filename(".");
  const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  fsync(descriptor);
  close(descriptor);
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

bool SeekTo(std::FILE* file, std::int64_t offset) { return fseeko(file, offset, SEEK_SET) == 0; }

std::int64_t FileSize(std::FILE* file) {
  struct stat status {};
  return fstat(fileno(file), &status) == 0 ? status.st_size : -1;
}

FileState StateOf(std::FILE* file) {
  struct stat status {};
  if (fstat(fileno(file), &status) != 0) return {};
  const auto nanoseconds = [](timespec time) { return time.tv_sec * 1'000'000'000 + time.tv_nsec; };
  return {status.st_size, nanoseconds(status.st_mtim), nanoseconds(status.st_ctim), status.st_dev,
          status.st_ino};
}

std::int64_t WriteTimeMilliseconds(const FileState& state) { return state.write_time / 1'000'000; }

bool IsCutShort(std::FILE* file, std::int64_t size_at_open) {
  const std::int64_t position = ftello(file), size = FileSize(file);
  return position >= 0 && size >= 0 && (size < position || size < size_at_open);
}

Cut CutOpenFile(std::FILE* file, std::int64_t size) {
  return std::fflush(file) == 0 && ftruncate(fileno(file), size) == 0 ? Cut::kDone : Cut::kFailed;
}

namespace {

/// Whether a look failed because the name, or a folder on its way, is not there: that ends the way, which
/// was followed as far as it goes.
bool IsNotThere(const std::error_code& failure) {
  return failure == std::errc::no_such_file_or_directory || failure == std::errc::not_a_directory;
}

/// A look on the way from a name that could not be made: at what, and why.
struct FailedLook {
  std::error_code failure;
  std::filesystem::path at;
};

/// Where a name leads once the symbolic links at its end are followed, even to a file that is not there yet.
/// With `failed`, the look that could not be made on the way, if one could not, such as a link that cannot
/// be read or a name in a folder that may not be searched; a name that is not there is no such look.
std::filesystem::path FollowLinksToAnyFile(const std::string& name, FailedLook* failed = nullptr) {
  constexpr int kMostLinks = 40;  // as the kernel follows
  std::filesystem::path path = name;
  std::error_code failure;
  for (int links = 0; links < kMostLinks && std::filesystem::is_symlink(path, failure); ++links) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, failure);
    if (failure) break;
    path = path.parent_path() / target;  // an absolute target replaces the whole
  }
  if (failed && failure && !IsNotThere(failure)) *failed = {failure, path};
  return path;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

}  // namespace

bool IsSameFile(const std::string& one, const std::string& other) {
  std::error_code failure;
  if (std::filesystem::equivalent(one, other, failure)) return true;
  if (!failure) return false;  // two files that are both there
  // A file that is not there yet is the other if it would be created in the same folder under the same name.
  const std::filesystem::path first = FollowLinksToAnyFile(one), second = FollowLinksToAnyFile(other);
  return first.filename() == second.filename() &&
         std::filesystem::equivalent(FolderOf(first), FolderOf(second), failure);
}

bool HasFolder(const std::string& name) {
  // A link may lead into a folder on a drive that is not mounted yet.
  std::error_code failure;
  return std::filesystem::is_directory(FolderOf(FollowLinksToAnyFile(name)), failure);
}

namespace {

/// `ResolvedName` of a name whose links at the end lead to `target`.
std::string ResolvedFrom(const std::string& name, const std::filesystem::path& target) {
  if (target == std::filesystem::path(name) && !target.has_parent_path()) return name;
  const std::unique_ptr<char, decltype(&std::free)> folder(realpath(FolderOf(target).c_str(), nullptr),
                                                           &std::free);
  if (!folder) return target.string();
  const std::string full = (std::filesystem::path(folder.get()) / target.filename()).string();
  return full.size() < PATH_MAX ? full : target.string();
}

/// The name by which the kernel reaches an open file or folder, whatever it is called by now.
std::string ThroughDescriptor(std::intptr_t descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

}  // namespace

std::string ResolvedName(const std::string& name) { return ResolvedFrom(name, FollowLinksToAnyFile(name)); }

namespace {

/// The full name of the first folder on the way to `path` that may not be searched, as found by looking at
/// each name on the way in turn; empty if each of them can be looked at by now.
std::string ClosedFolderOn(const std::filesystem::path& path) {
  std::filesystem::path way;
  for (const std::filesystem::path& step : path) {
    const std::filesystem::path folder = way.empty() ? std::filesystem::path(".") : way;
    way /= step;
    struct stat status {};
    if (lstat(way.c_str(), &status) != 0 && errno == EACCES) return FullFolderName(folder.string());
  }
  return {};
}

/// How a name stands to a held file where a look on its way could not be made: the one place that decides
/// it. A name or a folder that is not there, or a loop of links, leads to no file at all; anything else, such
/// as a folder that may not be searched, leaves where it leads unknown.
Reaching AfterFailedLook(const FailedLook& failed) {
  if (IsNotThere(failed.failure) || failed.failure == std::errc::too_many_symbolic_link_levels)
    return {Reach::kElsewhere};
  if (failed.failure == std::errc::permission_denied) return {Reach::kUnknown, ClosedFolderOn(failed.at)};
  return {Reach::kUnknown};
}

}  // namespace

OpenFolder::~OpenFolder() {
  if (folder_ != kNone) close(static_cast<int>(folder_));
}

HeldFile::HeldFile(const std::string& name) {
  const std::filesystem::path target = FollowLinksToAnyFile(name);
  last_name_ = target.filename().string();
  name_ = ResolvedFrom(name, target);
  taken_name_ = FullFileName(target);
  const int descriptor = open(FolderOf(target).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  folder_ = OpenFolder(descriptor);
  struct stat folder {};
  if (fstat(descriptor, &folder) != 0) return;
  volume_ = folder.st_dev;
  index_ = folder.st_ino;
  identified_ = true;
  // The kernel takes this name through the descriptor for every call, a rename's new name too. Where /proc is
  // not mounted, the full name serves, which loses the folder if it is moved.
  const std::string through = ThroughDescriptor(descriptor);
  struct stat reached {};
  if (stat(through.c_str(), &reached) == 0 && reached.st_dev == folder.st_dev &&
      reached.st_ino == folder.st_ino)
    name_ = through + '/' + last_name_;
}

Reaching HeldFile::ReachedBy(const std::string& name) const {
  // A folder that was not there is known by its name alone.
  if (!identified_) return {ResolvedName(name) == name_ ? Reach::kReached : Reach::kElsewhere};
  FailedLook failed;
  const std::filesystem::path target = FollowLinksToAnyFile(name, &failed);
  if (!failed.failure) {
    if (target.filename() != last_name_) return {Reach::kElsewhere};
    struct stat folder {};
    if (stat(FolderOf(target).c_str(), &folder) == 0)
      return {folder.st_dev == volume_ && folder.st_ino == index_ ? Reach::kReached : Reach::kElsewhere};
    failed = {std::error_code(errno, std::generic_category()), FolderOf(target)};
  }
  return AfterFailedLook(failed);
}

namespace {

/// The system's name for an open folder, as the user would find it: empty where it has been removed, and
/// nothing where the system cannot say, as without /proc.
std::optional<std::string> PresentFolderName(const OpenFolder& open) {
  struct stat folder {};
  if (fstat(static_cast<int>(open.get()), &folder) == 0 && folder.st_nlink == 0) return std::string();
  std::error_code failure;
  const std::filesystem::path now = std::filesystem::read_symlink(ThroughDescriptor(open.get()), failure);
  if (failure || !now.is_absolute()) return std::nullopt;
  return now.string();
}

}  // namespace

std::string HeldFile::PresentName() const {
  if (!identified_) return taken_name_;
  // Without a name from the system, the one that it was taken by.
  const std::optional<std::string> folder = PresentFolderName(folder_);
  if (!folder) return taken_name_;
  return folder->empty() ? std::string() : (std::filesystem::path(*folder) / last_name_).string();
}

HeldCurrentFolder::HeldCurrentFolder() : taken_name_(CurrentFolder()) {
  const int descriptor = open(".", O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return;
  folder_ = OpenFolder(descriptor);
  struct stat folder {};
  // A folder removed already gives the names nothing to part from.
  if (fstat(descriptor, &folder) != 0 || folder.st_nlink == 0) return;
  volume_ = folder.st_dev;
  index_ = folder.st_ino;
  identified_ = true;
}

bool HeldCurrentFolder::NamesLeadIntoIt() const {
  if (!identified_) return true;
  struct stat current {};
  return stat(".", &current) == 0 && current.st_dev == volume_ && current.st_ino == index_ &&
         current.st_nlink != 0;
}

std::string HeldCurrentFolder::PresentName() const {
  if (!identified_) return taken_name_;
  return PresentFolderName(folder_).value_or(taken_name_);
}

std::string WhereLinksLead(const std::string& name) { return FollowLinksToAnyFile(name).string(); }

std::string FullFolderName(const std::string& folder) {
  const std::unique_ptr<char, decltype(&std::free)> resolved(realpath(folder.c_str(), nullptr), &std::free);
  if (resolved) return resolved.get();
  std::error_code failure;
  const std::filesystem::path full = std::filesystem::absolute(folder, failure);
  if (failure) return {};
  // The folders on the way that are there are resolved; where none can be looked into, the name is taken
  // as it is spelled.
  std::filesystem::path tidy = std::filesystem::weakly_canonical(full, failure);
  if (failure) tidy = full.lexically_normal();
  const std::string text = tidy.string();
  return text.size() > 1 && text.ends_with('/') ? text.substr(0, text.size() - 1) : text;
}

bool EnterFolder(const std::string& folder) { return chdir(folder.c_str()) == 0; }

std::string CurrentFolder() {
  std::error_code failure;
  return std::filesystem::current_path(failure).string();
}

}  // namespace vok
