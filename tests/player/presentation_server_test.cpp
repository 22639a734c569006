/*
 * Tests the player's presentation server, first its pieces alone (content types, request-path
 * resolution, request-head reading, alias addresses) against a temporary folder, then a running
 * PresentationServer on loopback, probed with an httplib client and with raw sockets for host
 * checks, byte ranges, idle, trickling and never-reading clients, and request time limits. Each
 * test builds its own Folder and its own server, so no state is shared between tests. Waits are
 * bounded by testpatience::Left, so a server that never answers fails a test instead of hanging
 * it. The last tests cover the replaceable browser opener and launching the executable player.
 */
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "player/PresentationServer.h"
#include "support/Patience.h"

namespace fs = std::filesystem;
using tavelo::player::ContentTypeFor;
using tavelo::player::PresentationServer;
using tavelo::player::ReadRequestHead;
using tavelo::player::ResolveRequestPath;

namespace {

class Folder {
public:
    // The pid in the name keeps test processes running at the same time apart; remove_all first
    // clears whatever a previous run with the same pid left behind.
    Folder() {
        root_ = fs::path(TAVELO_TEST_BINARY_DIR) / ("player_server_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "show" / "Images");
        Write("show/index.html", "<html>player</html>");
        Write("show/main.swf", std::string("FWS\x06", 4));
        Write("show/Images/imag1.jpg", "jpeg");
        Write("show/ruffle.wasm", "wasm");
        // secret.txt lies outside the served folder, and link.txt is a symlink inside it pointing
        // there, so the path tests have something real to escape to.
        Write("secret.txt", "outside");
        fs::create_symlink(root_ / "secret.txt", root_ / "show" / "link.txt");
    }
    ~Folder() { fs::remove_all(root_); }
    void Write(const std::string& rel, const std::string& text) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before anything reads it.
        std::ofstream(root_ / rel, std::ios::binary) << text;
    }
    fs::path show() const { return root_ / "show"; }

private:
    fs::path root_;
};

// A client that waits for the server's answers as long as the test's patience lasts.
void Patient(httplib::Client& client) {
    // Every timeout is set to what remains of the test's patience, so a server that stops
    // answering makes the request fail rather than block forever.
    client.set_connection_timeout(testpatience::Left());
    client.set_read_timeout(testpatience::Left());
    client.set_write_timeout(testpatience::Left());
}

TEST(ContentType, ByExtension) {
    // Extensions match without regard to case, a name without one gets octet-stream, and .htm is
    // served without the charset that .html carries.
    const std::pair<const char*, const char*> cases[] = {
        {"main.swf", "application/x-shockwave-flash"},
        {"ruffle/826bb0938097485a2c9d.wasm", "application/wasm"},
        {"MAIN.SWF", "application/x-shockwave-flash"},
        {"index.html", "text/html; charset=utf-8"},
        {"ruffle/ruffle.js", "text/javascript"},
        {"slides.xml", "text/xml"},
        {"Images/imag1.jpg", "image/jpeg"},
        {"Sounds/sound1.mp3", "audio/mpeg"},
        {"Video/Video1.htm", "text/html"},
        {"notes", "application/octet-stream"},
    };
    for (const auto& [file, type] : cases) EXPECT_EQ(ContentTypeFor(file), type) << file;
}

TEST(ResolveRequestPath, OnlyFilesInsideTheFolder) {
    Folder folder;
    // "/" resolves to index.html, and results are compared with canonical paths, so a resolved
    // file has no dot segments or links left in it.
    EXPECT_EQ(ResolveRequestPath(folder.show(), "/"), fs::canonical(folder.show() / "index.html"));
    EXPECT_EQ(ResolveRequestPath(folder.show(), "/Images/imag1.jpg"), fs::canonical(folder.show() / "Images/imag1.jpg"));
    // Refused are a path without its leading slash, climbs out through "..", dot and empty
    // segments, a directory, a missing file, a symlink leading outside, backslash separators and a
    // trailing slash.
    const char* refused[] = {"", "main.swf", "/../secret.txt", "/Images/../../secret.txt", "/./main.swf",
                             "/Images//imag1.jpg", "/Images", "/missing.swf", "/link.txt", "/Images\\..\\main.swf",
                             "/main.swf/"};
    for (const char* path : refused) EXPECT_FALSE(ResolveRequestPath(folder.show(), path).has_value()) << path;
    // Eleven bytes with a NUL after main.swf: the whole string is checked, so the file named by
    // its first part is not found through it.
    EXPECT_FALSE(ResolveRequestPath(folder.show(), std::string("/main.swf\0x", 11)).has_value());
}

TEST(ReadRequestHead, RequestLineFieldsAndEscapes) {
    // The query is dropped, %20 is decoded, the field name matches in any case, and spaces around
    // the value are trimmed.
    const auto get = ReadRequestHead("GET /Images/a%20b.jpg?t=1 HTTP/1.1\r\nHost:  127.0.0.1:80 \r\nRANGE: bytes=1-\r\n");
    ASSERT_TRUE(get.has_value());
    EXPECT_EQ(get->method, "GET");
    EXPECT_EQ(get->path, "/Images/a b.jpg");
    EXPECT_EQ(get->version, "HTTP/1.1");
    ASSERT_NE(get->Field("host"), nullptr);
    EXPECT_EQ(*get->Field("host"), "127.0.0.1:80");
    ASSERT_NE(get->Field("range"), nullptr);
    EXPECT_EQ(*get->Field("range"), "bytes=1-");
    EXPECT_EQ(get->Field("cookie"), nullptr);
    // Escapes are decoded before the path check, so escaped dots reach ResolveRequestPath as ".."
    // and are refused there, not here.
    EXPECT_EQ(ReadRequestHead("GET /%2e%2e/x HTTP/1.0\r\n")->path, "/../x");  // refused later, by the path check
    // Refused are heads that stop short of a full request line, an HTTP/2 version, escapes that
    // are not two hex digits, a field with an empty name and a line without a colon.
    const char* malformed[] = {"", "GET", "GET /", "GET / HTTP/2\r\n", "GET /%zz HTTP/1.1\r\n", "GET /%2 HTTP/1.1\r\n",
                               "GET / HTTP/1.1\r\n: empty name\r\n", "GET / HTTP/1.1\r\nno colon\r\n"};
    for (const char* head : malformed) EXPECT_FALSE(ReadRequestHead(head).has_value()) << head;
}

TEST(PresentationServer, ServesTheFolderOnLoopback) {
    Folder folder;
    PresentationServer server(folder.show());
    server.Start();
    ASSERT_GT(server.Port(), 0);
    EXPECT_EQ(server.Url(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/index.html");
    httplib::Client client("127.0.0.1", server.Port());
    Patient(client);
    auto page = client.Get("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<html>player</html>");
    auto wasm = client.Get("/ruffle.wasm");
    ASSERT_TRUE(wasm);
    EXPECT_EQ(wasm->get_header_value("Content-Type"), "application/wasm");
    auto swf = client.Get("/main.swf");
    ASSERT_TRUE(swf);
    EXPECT_EQ(swf->get_header_value("Content-Type"), "application/x-shockwave-flash");
    EXPECT_EQ(swf->body, std::string("FWS\x06", 4));
    // Climbing out, escaped or plain, the symlink to a file outside and a missing file all get the
    // same 404.
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/link.txt", "/nothing.swf"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    // Only reading methods are answered with the file; a POST gets anything but 200.
    auto post = client.Post("/index.html", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_NE(post->status, 200);
    // The time since the last request is measured from the requests just made, so it is well under
    // five seconds.
    EXPECT_LT(server.SecondsSinceLastRequest(), 5.0);
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
}

// A raw connection to the server, for requests no well-behaved client sends.
class RawClient {
public:
    // receiveBuffer: a small one makes a client that never reads fill up at once.
    explicit RawClient(int port, int receiveBuffer = 0) {
        // SOCK_CLOEXEC keeps this socket out of the processes the later tests start.
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set before connect, so the smaller window is the one offered to the server from the
        // start.
        if (receiveBuffer > 0) setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(static_cast<uint16_t>(port));
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // A failed connect leaves connected_ false; Send then fails as well rather than throwing.
        connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    }
    ~RawClient() {
        if (fd_ >= 0) close(fd_);
    }
    RawClient(const RawClient&) = delete;
    RawClient& operator=(const RawClient&) = delete;
    bool connected() const { return connected_; }
    // MSG_NOSIGNAL turns a write to a connection the server has closed into an error return
    // instead of a SIGPIPE that would end the test process; true only when the whole text went out
    // in one call.
    bool Send(const std::string& text) { return send(fd_, text.data(), text.size(), MSG_NOSIGNAL) == ssize_t(text.size()); }
    // Everything until the server closes, or what came within the time.
    std::string ReadUntilClosed(std::chrono::milliseconds limit) {
        std::string got;
        const auto end = std::chrono::steady_clock::now() + limit;
        for (;;) {
            // The time left is recomputed on every pass, so the total wait never exceeds limit
            // however many pieces arrive.
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
            if (left.count() <= 0) return got;
            pollfd p{fd_, POLLIN, 0};
            // A timeout or a poll error ends the read with what came so far; closed_ stays false.
            if (poll(&p, 1, static_cast<int>(left.count())) <= 0) return got;
            char buffer[4096];
            const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
            // recv returns 0 once the server has closed; an error is treated the same way.
            if (n <= 0) {
                closed_ = true;
                return got;
            }
            got.append(buffer, static_cast<size_t>(n));
        }
    }
    bool closed() const { return closed_; }

private:
    int fd_ = -1;
    bool connected_ = false;
    bool closed_ = false;
};

// Everything before the first CRLF; with none, find gives npos and the whole response comes back,
// so an empty response gives an empty line.
std::string StatusLine(const std::string& response) { return response.substr(0, response.find("\r\n")); }

TEST(PresentationServer, AnswersOnlyItsOwnLoopbackHostNames) {
    Folder folder;
    PresentationServer server(folder.show());
    server.Start();
    const std::string port = std::to_string(server.Port());
    const std::pair<std::string, int> cases[] = {
        {"127.0.0.1:" + port, 200},
        {"localhost:" + port, 200},
        {"LOCALHOST:" + port, 200},
        {"attacker.example:" + port, 403},  // a rebinding name that resolves to 127.0.0.1
        {"attacker.example", 403},
        {"127.0.0.1", 403},
        {"127.0.0.1:1" + port, 403},
        {"localhost.:" + port, 403},
        {"127.0.0.1:" + port + ".attacker.example", 403},
    };
    for (const auto& [host, status] : cases) {
        RawClient raw(server.Port());
        ASSERT_TRUE(raw.connected());
        // Connection: close makes the server close after answering, so ReadUntilClosed returns at
        // once instead of waiting out its whole time.
        raw.Send("GET /index.html HTTP/1.1\r\nHost: " + host + "\r\nConnection: close\r\n\r\n");
        const std::string response = raw.ReadUntilClosed(testpatience::Left());
        EXPECT_EQ(StatusLine(response), "HTTP/1.1 " + std::to_string(status) + (status == 200 ? " OK" : " Forbidden"))
            << host;
        EXPECT_EQ(response.find("<html>player</html>") != std::string::npos, status == 200) << host;
    }
    RawClient noHost(server.Port());
    // An HTTP/1.0 request without any Host is refused too, and the answer still uses an HTTP/1.1
    // status line.
    noHost.Send("GET /index.html HTTP/1.0\r\n\r\n");
    EXPECT_EQ(StatusLine(noHost.ReadUntilClosed(testpatience::Left())), "HTTP/1.1 403 Forbidden");
    // Two Host fields, whichever comes first: which one names the server is not clear.
    for (const std::string& hosts : {"Host: 127.0.0.1:" + port + "\r\nHost: attacker.example",
                                    "Host: attacker.example\r\nHost: 127.0.0.1:" + port,
                                    "Host: 127.0.0.1:" + port + "\r\nhost: 127.0.0.1:" + port}) {
        RawClient twice(server.Port());
        twice.Send("GET /index.html HTTP/1.1\r\n" + hosts + "\r\nConnection: close\r\n\r\n");
        const std::string response = twice.ReadUntilClosed(testpatience::Left());
        EXPECT_EQ(StatusLine(response), "HTTP/1.1 400 Bad Request") << hosts;
        EXPECT_EQ(response.find("<html>player</html>"), std::string::npos) << hosts;
    }
    RawClient huge(server.Port());
    // The head never ends, and its 20000-byte field is enough for the server to answer 431 before
    // it gets a blank line.
    huge.Send("GET /index.html HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\nX-Filler: " + std::string(20000, 'x'));
    EXPECT_EQ(StatusLine(huge.ReadUntilClosed(testpatience::Left())), "HTTP/1.1 431 Request Header Fields Too Large");
}

// What the desktop's previews show from outside the served folder: a presentation folder whole, any
// other file alone, each under an alias; inside the folder, the file's own relative address.
TEST(ServedFiles, AddressesAndAliases) {
    Folder folder;
    fs::create_directories(folder.show() / "sub dir");
    folder.Write("show/sub dir/a+b.swf", "x");
    const fs::path root = folder.show().parent_path();
    fs::create_directories(root / "deck" / "Images");
    folder.Write("deck/slides.xml", "<slides/>");
    folder.Write("deck/Slide2.swf", "slide");
    folder.Write("deck/Images/imag1.jpg", "jpeg");
    fs::create_symlink(root / "secret.txt", root / "deck" / "Images" / "link.jpg");
    fs::create_directories(root / "downloads");
    folder.Write("downloads/own.swf", "own");
    folder.Write("downloads/private.txt", "private");

    // Appending an empty path gives the folder a trailing separator.
    tavelo::player::ServedFiles files(folder.show() / "");
    // Inside the folder a file gets its relative address with space as %20 and plus as %2B;
    // outside it, aliases count from 1 in order of first use, a second file of the same folder
    // reuses its alias, and a directory gets no address.
    const std::pair<fs::path, std::optional<std::string>> addresses[] = {
        {folder.show() / "main.swf", "main.swf"},
        {folder.show() / "sub dir" / "a+b.swf", "sub%20dir/a%2Bb.swf"},
        {folder.show() / "Images" / ".." / "main.swf", "main.swf"},
        {root / "deck" / "Slide2.swf", "/~1/Slide2.swf"},
        {root / "downloads" / "own.swf", "/~2/own.swf"},
        {root / "deck" / "Slide9.swf", "/~1/Slide9.swf"},  // same folder, same alias
        {root / "downloads" / "own.swf", "/~2/own.swf"},
        {root / "deck" / "", std::nullopt},
    };
    for (const auto& [file, url] : addresses) EXPECT_EQ(files.UrlFor(file), url) << file;

    // The downloads folder was aliased for one file alone, so its other files are not served; a
    // zero, a leading zero, an alias never given, a number too large for any integer, or an alias
    // with no file after it all resolve to nothing.
    const std::pair<std::string, std::optional<fs::path>> requests[] = {
        {"/main.swf", fs::canonical(folder.show() / "main.swf")},
        {"/~1/Slide2.swf", fs::canonical(root / "deck" / "Slide2.swf")},
        {"/~1/Images/imag1.jpg", fs::canonical(root / "deck" / "Images" / "imag1.jpg")},
        {"/~2/own.swf", fs::canonical(root / "downloads" / "own.swf")},
        {"/~2/private.txt", std::nullopt},  // a file served alone is the only one of its folder
        {"/~2/../deck/Slide2.swf", std::nullopt},
        {"/~1/../secret.txt", std::nullopt},
        {"/~1/Images/link.jpg", std::nullopt},
        {"/~3/own.swf", std::nullopt},
        {"/~0/own.swf", std::nullopt},
        {"/~01/Slide2.swf", std::nullopt},
        {"/~99999999999999999999/x", std::nullopt},
        {"/~1", std::nullopt},
    };
    for (const auto& [path, file] : requests) EXPECT_EQ(files.Resolve(path), file) << path;

    // through the server, with its host check
    PresentationServer server(folder.show());
    server.Start();
    ASSERT_EQ(server.Files().UrlFor(root / "downloads" / "own.swf"), "/~1/own.swf");
    httplib::Client client("127.0.0.1", server.Port());
    Patient(client);
    auto own = client.Get("/~1/own.swf");
    ASSERT_TRUE(own);
    EXPECT_EQ(own->status, 200);
    EXPECT_EQ(own->body, "own");
    auto other = client.Get("/~1/private.txt");
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 404);
    RawClient raw(server.Port());
    // Aliased addresses go through the same Host check as the folder's own files.
    raw.Send("GET /~1/own.swf HTTP/1.1\r\nHost: attacker.example:" + std::to_string(server.Port()) +
             "\r\nConnection: close\r\n\r\n");
    EXPECT_EQ(StatusLine(raw.ReadUntilClosed(testpatience::Left())), "HTTP/1.1 403 Forbidden");
}

TEST(PresentationServer, AnswersRangesInsideTheFileAnd416Beyond) {
    Folder folder;
    PresentationServer server(folder.show());
    server.Start();
    httplib::Client client("127.0.0.1", server.Port());
    Patient(client);
    struct Case {
        const char* range;
        int status;
        const char* body;
        const char* contentRange;
    };
    // index.html holds 19 bytes
    const Case cases[] = {
        {"bytes=0-3", 206, "<htm", "bytes 0-3/19"},
        {"bytes=6-", 206, "player</html>", "bytes 6-18/19"},
        {"bytes=-7", 206, "</html>", "bytes 12-18/19"},
        {"bytes=15-999999", 206, "tml>", "bytes 15-18/19"},
        {"bytes=999999999-", 416, "", "bytes */19"},
        {"bytes=19-", 416, "", "bytes */19"},
        {"bytes=18446744073709551615-", 416, "", "bytes */19"},
        {"bytes=99999999999999999999999-", 416, "", "bytes */19"},
        {"bytes=-0", 416, "", "bytes */19"},
        {"bytes=5-2", 200, "<html>player</html>", ""},
        {"bytes=0-1,4-5", 200, "<html>player</html>", ""},
        {"items=0-3", 200, "<html>player</html>", ""},
    };
    for (const Case& c : cases) {
        auto res = client.Get("/index.html", {{"Range", c.range}});
        ASSERT_TRUE(res) << c.range;
        EXPECT_EQ(res->status, c.status) << c.range;
        // The body of a 416 answer is not compared.
        if (c.status != 416) {
            EXPECT_EQ(res->body, c.body) << c.range;
        }
        EXPECT_EQ(res->get_header_value("Content-Range"), c.contentRange) << c.range;
        if (c.status == 206) {
            // For a part, Content-Length is the part's length, not the file's.
            EXPECT_EQ(res->get_header_value("Content-Length"), std::to_string(std::strlen(c.body))) << c.range;
        }
    }
}

TEST(PresentationServer, SlowAndIdleClientsDoNotStopThePage) {
    Folder folder;
    // Clients are let go only after the test: a server that waited on them would answer the page
    // only then, and the page's request gives up first.
    tavelo::player::ServerLimits limits;
    // With every limit an hour long, none of the slow or idle clients is dropped during the test,
    // so the page is answered only if the server keeps serving while they stay connected.
    limits.requestTime = limits.idleTime = limits.stallTime = std::chrono::hours(1);
    PresentationServer server(folder.show(), limits);
    server.Start();
    // Idle connections that never say anything, and slow ones that send one header line now and then.
    std::vector<std::unique_ptr<RawClient>> idle;
    for (int i = 0; i < 300; ++i) idle.push_back(std::make_unique<RawClient>(server.Port()));
    std::vector<std::unique_ptr<RawClient>> slow;
    for (int i = 0; i < 24; ++i) {
        slow.push_back(std::make_unique<RawClient>(server.Port()));
        // Each slow client sends only its request line; the thread below adds a header line every
        // 200 ms and never the blank line that ends the head.
        slow.back()->Send("GET /index.html HTTP/1.1\r\n");
    }
    std::atomic<bool> done{false};
    std::thread trickle([&] {
        for (int line = 0; !done; ++line) {
            for (auto& c : slow) c->Send("X-Line-" + std::to_string(line) + ": 1\r\n");
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });
    httplib::Client client("127.0.0.1", server.Port());
    Patient(client);
    auto page = client.Get("/index.html");
    done = true;
    // The thread is joined before the assertions, since a std::thread still joinable when
    // destroyed ends the program.
    trickle.join();
    ASSERT_TRUE(page) << "the page got no answer while slow clients were connected";
    EXPECT_EQ(page->status, 200);
}

// Clients that ask for a large file and never read it: more of them than there are workers, each
// holding one for as long as the server lets a response stall. The page is still answered.
TEST(PresentationServer, ClientsThatNeverReadDoNotHoldTheWorkers) {
    Folder folder;
    // Grows main.swf to 64 MiB, 67,108,864 bytes, so a response cannot fit into socket buffers.
    fs::resize_file((folder.show() / "main.swf"), 64u << 20);
    tavelo::player::ServerLimits limits;
    // Ten minutes of allowed stall keeps the server from dropping the stalled clients while the
    // page is asked for.
    limits.stallTime = std::chrono::minutes(10);
    PresentationServer server(folder.show(), limits);
    server.Start();
    const std::string request = "GET /main.swf HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(server.Port()) + "\r\n\r\n";
    std::vector<std::unique_ptr<RawClient>> stalled;
    for (int i = 0; i < limits.workers + 4; ++i) {
        // A 4096-byte receive buffer fills almost at once, so the server's writes to each of these
        // clients stall; there are four more of them than workers.
        stalled.push_back(std::make_unique<RawClient>(server.Port(), 4096));
        ASSERT_TRUE(stalled.back()->connected());
        stalled.back()->Send(request);
    }
    httplib::Client client("127.0.0.1", server.Port());
    Patient(client);
    auto page = client.Get("/index.html");
    ASSERT_TRUE(page) << "the page got no answer while clients that never read held the server";
    EXPECT_EQ(page->status, 200);
    EXPECT_EQ(page->body, "<html>player</html>");
    // A stalled client that reads at last gets its whole file.
    RawClient& late = *stalled.front();
    size_t received = 0;
    // Reads in 200 ms slices; the headers come before the 67,108,864 file bytes, so a complete
    // response makes the count exceed the file size, and the loop also ends when the server closes
    // or patience runs out.
    while (received <= size_t{64u << 20} && !late.closed() && testpatience::Left().count() > 0)
        received += late.ReadUntilClosed(std::chrono::milliseconds(200)).size();
    EXPECT_GT(received, size_t{64u << 20}) << "the response was cut short";
}

TEST(PresentationServer, CutsOffAClientThatNeverFinishesItsRequest) {
    Folder folder;
    tavelo::player::ServerLimits limits;
    // The whole request must arrive within 600 ms, however quickly each piece comes.
    limits.requestTime = std::chrono::milliseconds(600);
    PresentationServer server(folder.show(), limits);
    server.Start();
    RawClient slow(server.Port());
    ASSERT_TRUE(slow.Send("GET /index.html HTTP/1.1\r\n"));
    // one line every 100 ms at most: every single read is quick, the request as a whole is not
    std::string got;
    // Each pass sends a line and then waits up to 100 ms, so the request never stalls long but
    // grows past 600 ms and the server must close it.
    while (!slow.closed() && testpatience::Left().count() > 0) {
        slow.Send("X-Line: 1\r\n");
        got += slow.ReadUntilClosed(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(slow.closed()) << "the trickling client was never cut off";
    EXPECT_EQ(got.find("player"), std::string::npos);
    // A client that never sends a byte must be closed by the server's default limits within the
    // test's patience.
    RawClient silent(server.Port());
    silent.ReadUntilClosed(testpatience::Left());
    EXPECT_TRUE(silent.closed()) << "a client that says nothing is never let go";
}

TEST(PresentationServer, RefusesAMissingFolderAndATakenPort) {
    Folder folder;
    PresentationServer missing(folder.show() / "nothing");
    EXPECT_THROW(missing.Start(), std::runtime_error);
    PresentationServer first(folder.show());
    first.Start();
    PresentationServer second(folder.show());
    // Starting on a port another server already listens on throws rather than picking another
    // port.
    EXPECT_THROW(second.Start(first.Port()), std::runtime_error);
}

TEST(OpenInBrowser, GoesThroughTheReplaceableOpener) {
    std::string opened;
    // The replaced opener receives the URL instead of a browser; passing nullptr afterwards
    // restores the default for the later tests.
    tavelo::player::SetBrowserOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    EXPECT_TRUE(tavelo::player::OpenInBrowser("http://127.0.0.1:1/index.html"));
    EXPECT_EQ(opened, "http://127.0.0.1:1/index.html");
    tavelo::player::SetBrowserOpener(nullptr);
}

// The desktop's opener tells a browser started from none: its exit status says so. A fake opener
// first on the path stands for the desktop's: one that fails at once, one that succeeds, and one
// that stays in front (a browser started in the foreground) counts as started.
TEST(OpenInBrowser, TheOpenersExitStatusTellsWhetherABrowserCame) {
    Folder folder;
    const fs::path bin = folder.show().parent_path() / "bin";
    fs::create_directories(bin);
    const char* oldPath = getenv("PATH");
    const std::string savedPath = oldPath ? oldPath : "";
    // The folder with the fake opener is put first on PATH, so it is found before any installed
    // one; PATH is restored at the end.
    setenv("PATH", (bin.string() + ":" + savedPath).c_str(), 1);
    struct Case {
        const char* script;
        bool opened;
    } cases[] = {{"exit 3", false}, {"exit 0", true}, {"sleep 5", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.script);
        {
            // The inner block closes the script before its mode is changed and it is run.
            std::ofstream(bin / "xdg-open") << "#!/bin/sh\n" << c.script << "\n";
        }
        // owner_all makes the script executable by its owner.
        fs::permissions(bin / "xdg-open", fs::perms::owner_all);
        EXPECT_EQ(tavelo::player::OpenInBrowser("http://127.0.0.1:1/index.html"), c.opened);
    }
    fs::remove(bin / "xdg-open");
    // With only the emptied folder on PATH no opener can be found, so no browser is reported.
    setenv("PATH", bin.c_str(), 1);  // no opener at all
    EXPECT_FALSE(tavelo::player::OpenInBrowser("http://127.0.0.1:1/index.html"));
    setenv("PATH", savedPath.c_str(), 1);
}

// A finished presentation is served by the executable player, which answers its address; without
// a browser the caller learns it and can give the address to the user.
TEST(PlayFinishedPresentation, ServesAndSaysWhetherABrowserCame) {
    Folder folder;
    std::vector<std::string> opened;
    tavelo::player::SetBrowserOpener([&](const std::string& url) {
        opened.push_back(url);
        // The opener reports no browser, yet the player must still have started and its address
        // must still be given.
        return false;
    });
    const tavelo::player::PlayResult shown =
        tavelo::player::PlayFinishedPresentation(folder.show() / "index.html", TAVELO_PROGRAM_DIR);
    tavelo::player::SetBrowserOpener(nullptr);
    ASSERT_TRUE(shown.started) << shown.error;
    EXPECT_FALSE(shown.browserOpened);
    ASSERT_GT(shown.pid, 0);
    EXPECT_EQ(opened, std::vector<std::string>{shown.url});
    const int port = std::stoi(shown.url.substr(shown.url.rfind(':') + 1));
    EXPECT_EQ(shown.url, "http://127.0.0.1:" + std::to_string(port) + "/index.html");
    httplib::Client client("127.0.0.1", port);
    const auto page = client.Get("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->body, "<html>player</html>");
    ::kill(shown.pid, SIGTERM);

    // The presentation folder holds no executable player, so nothing starts and the error names
    // that.
    const tavelo::player::PlayResult missing =
        tavelo::player::PlayFinishedPresentation(folder.show() / "index.html", folder.show());
    EXPECT_FALSE(missing.started);
    EXPECT_NE(missing.error.find("no executable player"), std::string::npos);
}

TEST(LaunchPresentationPlayer, ReportsWhatIsMissing) {
    Folder folder;
    std::string error;
    // A player file that does not exist is reported as missing; an existing program with a folder
    // that does not exist is reported as not a folder; both together succeed.
    EXPECT_FALSE(tavelo::player::LaunchPresentationPlayer(folder.show() / "TaveloPresentation", folder.show(), &error));
    EXPECT_NE(error.find("no executable player"), std::string::npos);
    EXPECT_FALSE(tavelo::player::LaunchPresentationPlayer("/bin/true", folder.show() / "nothing", &error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);
    EXPECT_TRUE(tavelo::player::LaunchPresentationPlayer("/bin/true", folder.show(), &error)) << error;
}

}  // namespace
