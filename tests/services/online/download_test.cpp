// The avatar download: only https, at most 1 MiB, only PNG or JPEG pictures of at most
// 512 × 512 pixels, and the result handed over on the main thread (or not at all when its
// owner is gone).

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "../../saveload/test_support.hpp"
#include "engine/core/application.hpp"
#include "engine/sdl/image_decoder.hpp"
#include "services/online/network_utils.hpp"
#include "test_https_server.hpp"

namespace sumfire::services {
namespace {

using services_test::MakePng;
using services_test::TestHttpsServer;

std::vector<std::uint8_t> Bytes(const std::string& text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

TEST(AvatarAddresses, OnlyHttpsWithAHostIsRequested) {
  const struct {
    const char* url;
    bool allowed;
  } cases[] = {
      {"https://example.org/a.png", true}, {"HTTPS://example.org/a.png", true},
      {"http://example.org/a.png", false}, {"file:///etc/passwd", false},
      {"ftp://example.org/a.png", false},  {"https://", false},
      {"https:///a.png", false},           {"https://exa mple.org/", false},
      {"https://example.org/\na", false},  {"", false},
      {"//example.org/a.png", false},      {"javascript:alert(1)", false},
  };
  for (const auto& c : cases) EXPECT_EQ(NetworkUtils::IsAllowedUrl(c.url), c.allowed) << c.url;
  const auto refused = NetworkUtils::Fetch("http://127.0.0.1:1/a.png");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.error.find("https"), std::string::npos);
}

TEST(AvatarPictures, OnlySmallPngOrJpegPicturesDecode) {
  std::string error;
  auto small = NetworkUtils::DecodeTexture(Bytes(MakePng(3, 2)), error);
  ASSERT_TRUE(small) << error;
  EXPECT_EQ(small->Width(), 3);
  EXPECT_EQ(small->Height(), 2);
  EXPECT_EQ(small->Rgba()[0], 0x20);
  EXPECT_EQ(small->Rgba()[3], 0xFF);
  EXPECT_TRUE(NetworkUtils::DecodeTexture(Bytes(MakePng(512, 512)), error));
  // Too large by the header: refused before decoding.
  EXPECT_FALSE(NetworkUtils::DecodeTexture(Bytes(MakePng(513, 4)), error));
  EXPECT_NE(error.find("513x4"), std::string::npos);
  std::string claims = MakePng(1, 1);
  claims[16] = 0x7F;  // the header now claims a picture two billion pixels wide
  EXPECT_FALSE(NetworkUtils::DecodeTexture(Bytes(claims), error));
  EXPECT_FALSE(NetworkUtils::DecodeTexture(Bytes("GIF89a........"), error));
  EXPECT_FALSE(NetworkUtils::DecodeTexture({}, error));
  std::string truncated = MakePng(8, 8);
  truncated.resize(truncated.size() - 40);
  EXPECT_FALSE(NetworkUtils::DecodeTexture(Bytes(truncated), error));
  // A JPEG's size is read from its frame header.
  const std::string jpeg("\xFF\xD8\xFF\xE0\x00\x04\x00\x00\xFF\xC0\x00\x0B\x08\x02\x58\x03\x20",
                         17);
  const auto header = engine::sdl::ReadImageHeader(Bytes(jpeg));
  EXPECT_EQ(header.format, engine::sdl::ImageFormat::Jpeg);
  EXPECT_EQ(header.width, 800);
  EXPECT_EQ(header.height, 600);
  EXPECT_FALSE(NetworkUtils::DecodeTexture(Bytes(jpeg), error));
}

struct DownloadTest : ::testing::Test {
  saveload_test::TempDataFolder folder;
  std::unique_ptr<TestHttpsServer> server;
  engine::Application app;

  void SetUp() override {
    server = std::make_unique<TestHttpsServer>(folder.Root());
    if (!server->Started())
      GTEST_SKIP() << "no loopback https server is possible here: " << server->Failure();
    NetworkUtils::SetExtraCertificateAuthority(server->CertificateFile());
  }
  void TearDown() override { NetworkUtils::SetExtraCertificateAuthority(std::nullopt); }

  // One frame, giving the worker thread a moment (bounded by frames; nothing is timed).
  void Step() {
    app.Advance(1.0 / 60.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  // Steps the engine until the callback ran (bounded by frames, not by the clock).
  engine::render::TexturePtr Download(const std::string& url, bool* arrived = nullptr) {
    bool done = false;
    engine::render::TexturePtr result;
    NetworkUtils::GetTexture(app, url, [&](engine::render::TexturePtr texture) {
      done = true;
      result = std::move(texture);
    });
    for (int frame = 0; frame < 20000 && !done; ++frame) Step();
    if (arrived) *arrived = done;
    return result;
  }
};

TEST_F(DownloadTest, ASmallPngOverHttpsArrivesOnTheMainThread) {
  server->Serve("/avatar.png", {200, "image/png", MakePng(16, 16), ""});
  bool arrived = false;
  const auto texture = Download(server->Url("/avatar.png"), &arrived);
  EXPECT_TRUE(arrived);
  ASSERT_TRUE(texture);
  EXPECT_EQ(texture->Width(), 16);
}

TEST_F(DownloadTest, OversizeBodiesPicturesFailuresAndRedirectsAwayFromHttpsGiveNone) {
  server->Serve("/big.png", {200, "image/png", std::string(NetworkUtils::MAX_BYTES + 1, 'x'), ""});
  server->Serve("/huge.png", {200, "image/png", MakePng(600, 20), ""});
  server->Serve("/page", {200, "text/html", "<html></html>", ""});
  server->Serve("/gone", {404, "text/plain", "no", ""});
  server->Serve("/away", {302, "text/plain", "",
                          "http://127.0.0.1:" + std::to_string(server->Port()) + "/a.png"});
  for (const char* path : {"/big.png", "/huge.png", "/page", "/gone", "/away"}) {
    bool arrived = false;
    EXPECT_EQ(Download(server->Url(path), &arrived), nullptr) << path;
    EXPECT_TRUE(arrived) << path;
  }
  EXPECT_NE(NetworkUtils::Fetch(server->Url("/big.png")).error.find("1 MiB"), std::string::npos);
  // An http address is never requested at all.
  const int before = server->Requests();
  bool arrived = false;
  EXPECT_EQ(Download("http://127.0.0.1:" + std::to_string(server->Port()) + "/a.png", &arrived),
            nullptr);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(server->Requests(), before);
}

TEST_F(DownloadTest, AResultWhoseOwnerIsGoneIsDropped) {
  server->Serve("/avatar.png", {200, "image/png", MakePng(4, 4), ""});
  auto owner = std::make_shared<int>(1);
  int calls = 0;
  auto task = NetworkUtils::GetTexture(
      app, server->Url("/avatar.png"), [&](engine::render::TexturePtr) { ++calls; },
      engine::Lifetime::Of(owner));
  owner.reset();
  // The transfer still ends (the server sees it) and nobody is called.
  for (int frame = 0; frame < 20000 && server->Requests() == 0; ++frame) Step();
  for (int frame = 0; frame < 300; ++frame) Step();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace sumfire::services
