#pragma once
// Downloading a picture for the player's avatar. The transfer runs on a worker thread (libcurl)
// and its result is picked up on the main thread by a per-frame step, which decodes it and
// calls back there.
//
// Only what is safe to take from outside is accepted: https addresses only (a redirect to any
// other scheme is refused), at most 10 s for the whole transfer, at most 1 MiB of body, and
// only a PNG or JPEG picture of at most 512 × 512 pixels. Every failure hands none to the
// callback. A callback whose owner is gone when the result arrives is not called.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/lifetime.hpp"
#include "engine/core/tasks.hpp"
#include "engine/render/picture.hpp"

namespace sumfire::engine {
class Application;
}

namespace sumfire::services {

class NetworkUtils {
 public:
  static constexpr long TIME_LIMIT_SECONDS = 10;
  static constexpr std::size_t MAX_BYTES = 1024 * 1024;
  static constexpr int MAX_PICTURE_SIDE = 512;

  using TextureCallback = std::function<void(engine::render::TexturePtr)>;

  struct Download {
    bool ok = false;
    std::vector<std::uint8_t> body;
    std::string error;
  };

  // Starts the download; the callback runs on the main thread of `app` unless `owner` ended
  // first.
  static engine::TaskHandle GetTexture(engine::Application& app, const std::string& url,
                                       TextureCallback callback, engine::Lifetime owner = {});

  // Whether an address may be requested at all: https with a host.
  static bool IsAllowedUrl(const std::string& url);
  // The blocking transfer (the worker's part), under the limits above.
  static Download Fetch(const std::string& url);
  // The picture of a downloaded body; none when it is not an acceptable picture.
  static engine::render::TexturePtr DecodeTexture(const std::vector<std::uint8_t>& body,
                                                  std::string& error);

  // A certificate authority file trusted besides the system's (tests with their own server).
  static void SetExtraCertificateAuthority(std::optional<std::filesystem::path> file);
};

}  // namespace sumfire::services
