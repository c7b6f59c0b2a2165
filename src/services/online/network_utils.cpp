/*
 * Fetches a picture over https on a detached worker thread and hands it back as a texture through
 * a step that polls for the result. GetTexture checks the address and starts the worker, whose
 * Fetch result reaches the step through a shared, mutex-guarded Job. The step then decodes the
 * body and calls back if the owner is still alive. The extra certificate file is process-wide
 * state behind its own mutex, because worker threads read it.
 */
#include "services/online/network_utils.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <mutex>
#include <thread>

#include "engine/core/application.hpp"
#include "engine/core/log.hpp"
#include "engine/sdl/image_decoder.hpp"
#include "framework/core/ienumerator_utils.hpp"

namespace sumfire::services {

namespace {

std::mutex& CaMutex() {
  static std::mutex mutex;
  return mutex;
}
std::optional<std::filesystem::path>& ExtraCa() {
  static std::optional<std::filesystem::path> file;
  return file;
}

// The static initializer runs once even under concurrent calls. GetTexture calls this before it
// starts a worker, so the global setup happens on the calling thread; Fetch repeats the call for
// direct callers.
void EnsureCurl() {
  static const bool initialized = [] {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    return true;
  }();
  (void)initialized;
}

struct Body {
  std::vector<std::uint8_t> bytes;
  bool tooLarge = false;
};

// libcurl treats a return value other than n as a failed write, so tooLarge records the reason for
// Fetch. With 1,048,000 bytes held, a chunk of 1,000 would make 1,049,000, over the limit of
// 1,048,576, and is refused whole; a body of exactly 1,048,576 passes.
std::size_t Write(char* data, std::size_t size, std::size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const std::size_t n = size * count;
  if (body->bytes.size() + n > NetworkUtils::MAX_BYTES) {
    body->tooLarge = true;
    return 0;  // stops the transfer
  }
  body->bytes.insert(body->bytes.end(), data, data + n);
  return n;
}

// What the worker thread and the main-thread step share.
struct Job {
  std::mutex mutex;
  bool done = false;
  NetworkUtils::Download result;
};

}  // namespace

bool NetworkUtils::IsAllowedUrl(const std::string& url) {
  constexpr std::string_view scheme = "https://";
  // These bounds also keep the indexing below in range: at least 9 characters are left after this
  // test.
  if (url.size() <= scheme.size() || url.size() > 2048) return false;
  for (std::size_t i = 0; i < scheme.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
  // A host must follow; no spaces or control characters anywhere.
  if (url[scheme.size()] == '/') return false;
  // The cast keeps bytes from 0x80 up from comparing as negative values, so they pass.
  return std::none_of(url.begin(), url.end(),
                      [](char c) { return static_cast<unsigned char>(c) <= 0x20 || c == 0x7F; });
}

void NetworkUtils::SetExtraCertificateAuthority(std::optional<std::filesystem::path> file) {
  std::lock_guard lock(CaMutex());
  ExtraCa() = std::move(file);
}

NetworkUtils::Download NetworkUtils::Fetch(const std::string& url) {
  Download download;
  if (!IsAllowedUrl(url)) {
    download.error = "only https addresses are downloaded";
    return download;
  }
  EnsureCurl();
  std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
  if (!curl) {
    download.error = "the transfer cannot start";
    return download;
  }
  Body body;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, TIME_LIMIT_SECONDS);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, TIME_LIMIT_SECONDS);
  curl_easy_setopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(MAX_BYTES));
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  // An HTTP status of 400 or above becomes an error, so an error page is not taken for a picture.
  curl_easy_setopt(c, CURLOPT_FAILONERROR, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Write);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &body);
  std::string ca;
  {
    // The path is copied so that the lock is not held during the transfer.
    std::lock_guard lock(CaMutex());
    if (ExtraCa()) ca = ExtraCa()->string();
  }
  if (!ca.empty()) curl_easy_setopt(c, CURLOPT_CAINFO, ca.c_str());
  const CURLcode code = curl_easy_perform(c);
  // Tested before the general failure, since a stop by Write arrives as a write error whose text
  // would not name the size.
  if (body.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
    download.error = "the picture is larger than 1 MiB";
    return download;
  }
  if (code != CURLE_OK) {
    download.error = errorBuffer[0] != 0 ? errorBuffer : curl_easy_strerror(code);
    return download;
  }
  download.ok = true;
  download.body = std::move(body.bytes);
  return download;
}

engine::render::TexturePtr NetworkUtils::DecodeTexture(const std::vector<std::uint8_t>& body,
                                                       std::string& error) {
  return engine::sdl::DecodeImage(body, MAX_PICTURE_SIDE, error);
}

engine::TaskHandle NetworkUtils::GetTexture(engine::Application& app, const std::string& url,
                                            TextureCallback callback, engine::Lifetime owner) {
  if (!IsAllowedUrl(url)) {
    engine::Log::Warning("[Network]: refused to download a picture from a non-https address");
    if (callback && owner.Alive()) callback(nullptr);
    return {};
  }
  EnsureCurl();
  auto job = std::make_shared<Job>();
  // The worker keeps its own share of the job; a step that is dropped early never waits.
  std::thread([job, url] {
    Download result = Fetch(url);
    // Locked only after Fetch returns, so the polling step waits for no more than a move.
    std::lock_guard lock(job->mutex);
    job->result = std::move(result);
    job->done = true;
  }).detach();
  return IEnumeratorUtils::StartAsync(
      app,
      [job, callback = std::move(callback), owner, url]() {
        Download result;
        {
          std::lock_guard lock(job->mutex);
          // True keeps the step running until the worker is done.
          if (!job->done) return true;
          result = std::move(job->result);
        }
        engine::render::TexturePtr texture;
        std::string error = result.error;
        if (result.ok) texture = DecodeTexture(result.body, error);
        if (!texture)
          engine::Log::Warning("[Network]: no picture from the avatar address: " + error);
        if (callback && owner.Alive()) callback(texture);
        return false;
      },
      owner);
}

}  // namespace sumfire::services
