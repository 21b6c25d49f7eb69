#include "engine/services/file_utils.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace engine {
namespace {

std::string withSlash(std::string folder) {
  if (!folder.empty() && folder.back() != '/') folder += '/';
  return folder;
}

bool isRegularFile(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

template <typename Container>
Container readWhole(const std::string& path) {
  Container out;
  if (path.empty()) return out;
  std::ifstream in(path, std::ios::binary);
  if (!in) return out;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) out.clear();
  return out;
}

}  // namespace

FileUtils& FileUtils::instance() {
  static FileUtils shared;
  return shared;
}

void FileUtils::resetInstance() {
  instance() = FileUtils();
}

void FileUtils::setContentRoot(const std::string& folder) {
  contentRoot_ = withSlash(folder);
}

void FileUtils::addSearchPath(const std::string& path) {
  std::string folder = withSlash(path);
  if (std::find(addedPaths_.begin(), addedPaths_.end(), folder) == addedPaths_.end()) {
    addedPaths_.push_back(folder);
  }
}

std::vector<std::string> FileUtils::getSearchPaths() const {
  std::vector<std::string> paths{contentRoot_};
  for (const auto& added : addedPaths_) {
    paths.push_back(!added.empty() && added.front() == '/' ? added : contentRoot_ + added);
  }
  return paths;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
  if (name.empty()) return {};
  if (name.front() == '/') return isRegularFile(name) ? name : std::string();
  for (const auto& folder : getSearchPaths()) {
    std::string candidate = folder + name;
    if (isRegularFile(candidate)) return candidate;
  }
  return {};
}

std::vector<uint8_t> FileUtils::getDataFromFile(const std::string& name) const {
  return readWhole<std::vector<uint8_t>>(fullPathForFilename(name));
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
  return readWhole<std::string>(fullPathForFilename(name));
}

void FileUtils::setWritablePath(const std::string& folder) {
  writablePath_ = withSlash(folder);
}

}  // namespace engine
