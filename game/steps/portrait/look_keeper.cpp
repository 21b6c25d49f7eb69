// SPDX-License-Identifier: MIT
#include "game/steps/portrait/look_keeper.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "engine/base/ref.h"
#include "engine/render/image.h"
#include "engine/render/texture2d.h"
#include "engine/render/texture_cache.h"
#include "engine/scene/render_texture.h"
#include "engine/scene/sprite.h"
#include "engine/services/background_writer.h"
#include "engine/services/durable_file.h"
#include "engine/services/file_utils.h"
#include "game/state/game_data.h"
#include "game/state/look_file.h"
#include "game/steps/makeup/makeup_canvases.h"
#include "game/steps/portrait/save_face_view.h"
#include "game/toolkit/draw_manager.h"

namespace {

constexpr const char* kLookFile = "look.json";
constexpr const char* kFaceFile = "look_face.png";
constexpr const char* kPaintPrefix = "look_paint_";
constexpr const char* kTemporaryPrefix = "look.tmp.";
constexpr uint64_t kMaxLookBytes = 64 * 1024;
constexpr uint64_t kMaxPictureBytes = 16u << 20;
// The face is at most a phone or tablet window's size.
constexpr int kMaxFaceSide = 4096;

// Absolute, so that the file reads never go through the content search paths.
std::string folder() {
  const std::string& writable = engine::FileUtils::instance().getWritablePath();
  if (writable.empty()) return {};
  std::error_code error;
  std::string path = std::filesystem::absolute(writable, error).lexically_normal().string();
  if (error) return {};
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

const char* canvasOf(const std::string& part) {
  for (const MakeUpCanvas& canvas : kMakeUpCanvases) {
    if (part == canvas.facePart) return canvas.canvas;
  }
  return nullptr;
}

// The pixels of a render texture hold premultiplied colour; a picture file holds straight.
void unpremultiply(engine::Image& image) {
  uint8_t* pixel = image.getData();
  for (size_t i = 0; i + 3 < image.getDataLen(); i += 4) {
    const int alpha = pixel[i + 3];
    if (alpha == 0 || alpha == 255) continue;
    for (int c = 0; c < 3; ++c) {
      pixel[i + c] = static_cast<uint8_t>(std::min(255, (pixel[i + c] * 255 + alpha / 2) / alpha));
    }
  }
}

// The face box of a capture: its display sprite puts the face's centre on the capture's
// origin, and its content size is the face's size on screen.
engine::Image facePicture(engine::RenderTexture& capture) {
  engine::Image whole = capture.newImage();
  const engine::Size size = capture.getContentSize();
  const engine::Vec2 anchor = capture.getSprite()->getAnchorPoint();
  const int w = static_cast<int>(std::lround(size.width));
  const int h = static_cast<int>(std::lround(size.height));
  const int left = static_cast<int>(std::lround(anchor.x * whole.getWidth() - size.width / 2));
  const int top = static_cast<int>(
      std::lround(whole.getHeight() - (anchor.y * whole.getHeight() + size.height / 2)));
  engine::Image face(std::max(w, 1), std::max(h, 1));
  for (int y = 0; y < face.getHeight(); ++y) {
    for (int x = 0; x < face.getWidth(); ++x)
      face.setPixel(x, y, whole.getPixel(left + x, top + y));
  }
  unpremultiply(face);
  return face;
}

// A capture made from a kept face picture: the picture fills it, its centre on the origin.
engine::RenderTexture* captureOf(const engine::Image& picture) {
  engine::RenderTexture* capture =
      engine::RenderTexture::create(picture.getWidth(), picture.getHeight());
  engine::RefPtr<engine::Texture2D> texture(engine::Texture2D::createWithImage(picture));
  if (!capture || !texture) return nullptr;
  engine::RefPtr<engine::Sprite> sprite(engine::Sprite::createWithTexture(texture.get()));
  sprite->setAnchorPoint({0, 0});
  sprite->setPosition(0, 0);
  capture->beginWithClear();
  capture->drawNode(sprite.get());
  capture->end();
  capture->getSprite()->setAnchorPoint({0.5f, 0.5f});
  capture->setContentSize(
      {static_cast<float>(picture.getWidth()), static_cast<float>(picture.getHeight())});
  return capture;
}

enum class Read { Ok, Missing, Broken };

Read readBytes(const std::string& path, uint64_t maxBytes, std::vector<uint8_t>& bytes,
               std::string& why) {
  engine::FileUtils::ReadResult file = engine::FileUtils::instance().readFile(path, maxBytes);
  switch (file.status) {
    case engine::FileUtils::ReadStatus::Ok:
      bytes = std::move(file.bytes);
      return Read::Ok;
    case engine::FileUtils::ReadStatus::Missing:
      why = path + " is missing";
      return Read::Missing;
    case engine::FileUtils::ReadStatus::TooLarge:
      why = path + " is too large";
      return Read::Broken;
    default:
      why = path + " could not be read";
      return Read::Broken;
  }
}

bool readPicture(const std::string& path, engine::Image& picture, std::string& why) {
  std::vector<uint8_t> bytes;
  if (readBytes(path, kMaxPictureBytes, bytes, why) != Read::Ok) return false;
  int width = 0, height = 0;
  if (!engine::Image::readSize(bytes.data(), bytes.size(), width, height) || width < 1 ||
      height < 1 || width > kMaxFaceSide || height > kMaxFaceSide ||
      !picture.initWithBytes(bytes.data(), bytes.size())) {
    why = path + " is not a picture of the look";
    return false;
  }
  return true;
}

void reportFailure(const engine::DurableWrite& written) {
  if (written.ok()) return;
  engine::log("look: %s (%s); the look kept before stays", written.failed.c_str(),
              std::strerror(written.error));
}

std::string bytesOf(const std::vector<uint8_t>& bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

}  // namespace

MivoLookKeeper* MivoLookKeeper::getInstance() {
  return processSingleton<MivoLookKeeper>();
}

void MivoLookKeeper::onReadLook() {
  // A relaunch in the same process reads what the last run wrote.
  waitForWrites();
  const std::string dir = folder();
  if (dir.empty()) return;
  engine::removeStaleTemporaries(dir, kTemporaryPrefix);
  std::string why;
  std::vector<uint8_t> bytes;
  const Read read = readBytes(dir + "/" + kLookFile, kMaxLookBytes, bytes, why);
  if (read == Read::Missing) {
    engine::log("look: no kept look in %s yet; the default look", dir.c_str());
    return;
  }
  std::optional<LookRecord> look;
  if (read == Read::Ok) {
    look = parseLook(bytesOf(bytes), why);
    if (!look) why = std::string(kLookFile) + " is " + why;
  }

  // Every picture the file names must read, and each canvas must keep its size, before any of
  // the look is used: half a look is no look.
  engine::Image face;
  std::map<std::string, engine::Image> paint;
  MivoDrawManager* painter = MivoDrawManager::getInstance();
  bool sound = look.has_value();
  if (sound && look->face) sound = readPicture(dir + "/" + kFaceFile, face, why);
  for (size_t i = 0; sound && i < look->paint.size(); ++i) {
    const std::string& part = look->paint[i];
    engine::Image& canvas = paint[part];
    sound = readPicture(dir + "/" + kPaintPrefix + part + ".png", canvas, why);
    const engine::Image* own = painter ? painter->getInitImageIcon(canvasOf(part)) : nullptr;
    if (sound && own &&
        (own->getWidth() != canvas.getWidth() || own->getHeight() != canvas.getHeight())) {
      why = "the kept paint of " + part + " does not fit its canvas";
      sound = false;
    }
  }
  if (!sound) {
    engine::log("look: the kept look in %s is broken (%s); the default look", dir.c_str(),
                why.c_str());
    return;
  }
  applyLook(*look, *MivoData::getInstance());
  if (look->face) SaveFaceView::keepSaveFace(captureOf(face));
  for (const auto& [part, canvas] : paint) {
    if (painter) painter->setInitImageIcon(canvasOf(part), canvas);
  }
}

// The pictures are encoded here and written on the writer's thread; each result names the
// picture in the record, and the last one hands the record over. A newer look replaces this
// one: the results of this one's pictures then count for nothing.
void MivoLookKeeper::onWriteLook() {
  const std::string dir = folder();
  if (dir.empty()) return;
  const uint64_t look = ++writing_;
  record_ = lookOf(*MivoData::getInstance());
  dir_ = dir;
  picturesLeft_ = 0;
  engine::BackgroundWriter& writer = engine::BackgroundWriter::shared();
  // Each picture is encoded on the writer's thread, from a copy of its pixels.
  auto writePicture = [&](const std::string& name, engine::Image image, std::string part) {
    ++picturesLeft_;
    auto pixels = std::make_shared<const engine::Image>(std::move(image));
    writer.write(
        dir, kTemporaryPrefix, dir + "/" + name, [pixels] { return bytesOf(pixels->encodePNG()); },
        [this, look, part](const engine::DurableWrite& written) {
          if (look == writing_ && written.ok()) {
            if (part.empty()) {
              record_.face = true;
            } else {
              record_.paint.push_back(part);
            }
          }
          pictureWritten(look, written);
        });
  };
  if (engine::RenderTexture* capture = MivoData::getInstance()->getSaveFace()) {
    writePicture(kFaceFile, facePicture(*capture), {});
  }
  if (MivoDrawManager* painter = MivoDrawManager::getInstance()) {
    for (const MakeUpCanvas& canvas : kMakeUpCanvases) {
      const engine::Image* painted = painter->findInitImageIcon(canvas.canvas);
      if (!painted || painted->isEmpty()) continue;
      engine::Image copy;
      if (!copy.initWithRawData(painted->getData(), painted->getWidth(), painted->getHeight()))
        continue;
      writePicture(std::string(kPaintPrefix) + canvas.facePart + ".png", std::move(copy),
                   canvas.facePart);
    }
  }
  if (picturesLeft_ == 0) writeRecord();
}

void MivoLookKeeper::pictureWritten(uint64_t look, const engine::DurableWrite& written) {
  reportFailure(written);
  if (look == writing_ && --picturesLeft_ == 0) writeRecord();
}

void MivoLookKeeper::writeRecord() {
  // The pictures' results come in the order they were written, which is the canvases' order.
  engine::BackgroundWriter::shared().write(dir_, kTemporaryPrefix, dir_ + "/" + kLookFile,
                                           serializeLook(record_), reportFailure);
}

void MivoLookKeeper::waitForWrites() {
  engine::BackgroundWriter::shared().drain();
}
