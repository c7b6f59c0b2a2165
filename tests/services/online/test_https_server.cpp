/*
 * Runs a small HTTPS server on the loopback address for the download tests and builds the PNG
 * files it hands out. The constructor makes a self-signed certificate, writes it to a file that a
 * client can be told to trust, binds a free port and starts one thread. That thread accepts
 * clients one after another and answers each with the response registered for its path, or with a
 * 404. Responses are shared with the test thread under a mutex. If setup fails, the reason is kept
 * and no thread starts.
 */
#include "test_https_server.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace services_test {

namespace {

// Bitwise CRC-32 as PNG requires it. The term 0u - (crc & 1u) is all ones when the low bit is set
// and zero otherwise, so the polynomial is applied without a branch.
std::uint32_t Crc32(const std::string& data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (unsigned char c : data) {
    crc ^= c;
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

// Writes the highest byte first, the order that PNG fields and the Adler-32 sum both use: 600
// becomes 00 00 02 58.
void Put32(std::string& out, std::uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

// The length counts the data alone, while the checksum covers the type and the data.
void Chunk(std::string& png, const char* type, const std::string& data) {
  Put32(png, static_cast<std::uint32_t>(data.size()));
  std::string typed = std::string(type, 4) + data;
  png += typed;
  Put32(png, Crc32(typed));
}

}  // namespace

// Stores the pixels uncompressed, so no compression library is needed. A 3 × 2 picture has 2 rows
// of 1 + 9 bytes, 20 in all, and fits one block; 512 × 512 has 786944 bytes and takes 13.
std::string MakePng(int width, int height) {
  std::string png = "\x89PNG\r\n\x1a\n";
  std::string header;
  Put32(header, static_cast<std::uint32_t>(width));
  Put32(header, static_cast<std::uint32_t>(height));
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  Chunk(png, "IHDR", header);
  std::string raw;
  for (int y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int x = 0; x < width; ++x) raw += std::string("\x20\xA0\xF0", 3);
  }
  // zlib: header, stored blocks of at most 65535 bytes, Adler-32.
  std::string z = "\x78\x01";
  std::size_t at = 0;
  // The body runs at least once, so even a picture without rows gets the final block that the
  // stream must end with.
  do {
    const std::size_t n = std::min<std::size_t>(65535, raw.size() - at);
    const bool last = at + n == raw.size();
    z += static_cast<char>(last ? 1 : 0);
    z += static_cast<char>(n & 0xFF);
    z += static_cast<char>(n >> 8);
    // A stored block repeats its length with all bits inverted, low byte first: 20 is written as
    // 14 00 EB FF.
    z += static_cast<char>(~n & 0xFF);
    z += static_cast<char>((~n >> 8) & 0xFF);
    z += raw.substr(at, n);
    at += n;
  } while (at < raw.size());
  // Adler-32 is taken over the raw rows, not over the blocks. Reducing at every byte keeps both
  // sums below 65521, so each fits its 16-bit half.
  std::uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  Put32(z, (b << 16) | a);
  Chunk(png, "IDAT", z);
  Chunk(png, "IEND", "");
  return png;
}

TestHttpsServer::TestHttpsServer(const std::filesystem::path& folder) {
  _certificate = folder / "test_server_cert.pem";
  EVP_PKEY* key = EVP_RSA_gen(2048);
  X509* cert = X509_new();
  SSL_CTX* context = SSL_CTX_new(TLS_server_method());
  // Clearing the context is what makes the constructor return before it opens a socket.
  auto fail = [&](const std::string& why) {
    _failure = why;
    if (context) SSL_CTX_free(context);
    context = nullptr;
  };
  if (!key || !cert || !context) {
    fail("OpenSSL cannot make a key");
  } else {
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    X509_set_issuer_name(cert, name);
    X509V3_CTX v3;
    X509V3_set_ctx_nodb(&v3);
    X509V3_set_ctx(&v3, cert, cert, nullptr, nullptr, 0);
    // Clients match an address in a URL against the IP entry here, not against the common name.
    // CA:TRUE lets the certificate serve as its own authority.
    for (const auto& [nid, value] : std::vector<std::pair<int, const char*>>{
             {NID_subject_alt_name, "IP:127.0.0.1"}, {NID_basic_constraints, "critical,CA:TRUE"}}) {
      if (X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &v3, nid, value)) {
        X509_add_ext(cert, ext, -1);
        X509_EXTENSION_free(ext);
      }
    }
    if (X509_sign(cert, key, EVP_sha256()) == 0 || SSL_CTX_use_certificate(context, cert) != 1 ||
        SSL_CTX_use_PrivateKey(context, key) != 1) {
      fail("OpenSSL cannot sign the certificate");
    } else if (FILE* out = std::fopen(_certificate.c_str(), "w")) {
      PEM_write_X509(out, cert);
      std::fclose(out);
    } else {
      fail("cannot write the certificate");
    }
  }
  // The context holds its own references to the certificate and key, so these can be released on
  // success and failure alike.
  if (cert) X509_free(cert);
  if (key) EVP_PKEY_free(key);
  _context = context;
  if (!_context) return;

  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system pick a free port; getsockname then reads back which one it was.
  address.sin_port = 0;
  socklen_t length = sizeof(address);
  if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
      ::listen(fd, 8) != 0 ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) ::close(fd);
    _failure = "no loopback socket";
    return;
  }
  _listen = fd;
  _port = ntohs(address.sin_port);
  // Started last, because Run reads the listening socket without a lock.
  _thread = std::thread([this] { Run(); });
}

TestHttpsServer::~TestHttpsServer() {
  // The thread must be joined before the socket and the context it uses are released. An idle
  // thread notices the flag within one 50 ms poll.
  _stop = true;
  if (_thread.joinable()) _thread.join();
  if (_listen >= 0) ::close(_listen);
  if (_context) SSL_CTX_free(static_cast<SSL_CTX*>(_context));
}

std::string TestHttpsServer::Url(const std::string& path) const {
  return "https://127.0.0.1:" + std::to_string(_port) + path;
}

void TestHttpsServer::Serve(const std::string& path, Response response) {
  std::lock_guard lock(_mutex);
  _responses[path] = std::move(response);
}

void TestHttpsServer::Run() {
  // Bounded: the server polls in short steps and ends with the test.
  while (!_stop) {
    pollfd p{_listen, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    const int client = ::accept(_listen, nullptr, nullptr);
    if (client < 0) continue;
    Answer(client);
    ::close(client);
  }
}

void TestHttpsServer::Answer(int client) {
  // A client that connects and then stays silent makes a read fail after five seconds, so it
  // cannot block the thread and the destructor's join forever.
  timeval timeout{5, 0};
  ::setsockopt(client, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof(timeout));
  SSL* ssl = SSL_new(static_cast<SSL_CTX*>(_context));
  SSL_set_fd(ssl, client);
  if (SSL_accept(ssl) == 1) {
    std::string request;
    char buffer[2048];
    // Reads up to the blank line that ends the headers, or until about 16 KiB have arrived without
    // one.
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 16384) {
      const int n = SSL_read(ssl, buffer, sizeof(buffer));
      if (n <= 0) break;
      request.append(buffer, static_cast<std::size_t>(n));
    }
    // Counted after a completed handshake and before the reply is sent, so a test may see the
    // count rise while the transfer is still running.
    ++_requests;
    const auto start = request.find(' ');
    // For "GET /avatar.png HTTP/1.1" the spaces are at 3 and 15, which gives the 11 characters of
    // the path.
    const auto end = request.find(' ', start + 1);
    const std::string path =
        start == std::string::npos ? "" : request.substr(start + 1, end - start - 1);
    Response response{404, "text/plain", "missing", ""};
    {
      std::lock_guard lock(_mutex);
      // Copied under the lock, so the slow writes below don't hold up Serve.
      if (auto it = _responses.find(path); it != _responses.end()) response = it->second;
    }
    std::string head = "HTTP/1.1 " + std::to_string(response.status) + " X\r\n";
    head += "Content-Type: " + response.contentType + "\r\n";
    head += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    if (!response.location.empty()) head += "Location: " + response.location + "\r\n";
    head += "Connection: close\r\n\r\n";
    const std::string all = head + response.body;
    std::size_t sent = 0;
    while (sent < all.size()) {
      const int n = SSL_write(ssl, all.data() + sent, static_cast<int>(all.size() - sent));
      // A client may hang up early, for instance when a body is too large for it; the rest is then
      // dropped.
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    SSL_shutdown(ssl);
  }
  SSL_free(ssl);
}

}  // namespace services_test
