#pragma once
// A small https server on the loopback address for download tests. It makes its own key and
// self-signed certificate (for 127.0.0.1) at start, writes the certificate to a file a client
// can trust, and answers each path with the response the test set. It serves on its own
// thread and stops when destroyed.

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace services_test {

class TestHttpsServer {
 public:
  struct Response {
    int status = 200;
    std::string contentType = "image/png";
    std::string body;
    std::string location;  // for redirects
  };

  // Certificate file inside `folder`. Started() is false when no loopback server is possible.
  explicit TestHttpsServer(const std::filesystem::path& folder);
  ~TestHttpsServer();
  TestHttpsServer(const TestHttpsServer&) = delete;
  TestHttpsServer& operator=(const TestHttpsServer&) = delete;

  bool Started() const { return _listen >= 0; }
  const std::string& Failure() const { return _failure; }
  const std::filesystem::path& CertificateFile() const { return _certificate; }
  int Port() const { return _port; }
  std::string Url(const std::string& path) const;
  void Serve(const std::string& path, Response response);
  int Requests() const { return _requests.load(); }

 private:
  void Run();
  void Answer(int client);

  std::filesystem::path _certificate;
  std::string _failure;
  void* _context = nullptr;  // SSL_CTX
  int _listen = -1;
  int _port = 0;
  std::atomic<bool> _stop{false};
  std::atomic<int> _requests{0};
  std::mutex _mutex;
  std::map<std::string, Response> _responses;
  std::thread _thread;
};

// A valid PNG of the given size in one colour (stored, uncompressed deflate blocks).
std::string MakePng(int width, int height);

}  // namespace services_test
