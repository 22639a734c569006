#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "player/PresentationServer.h"

namespace fs = std::filesystem;
using tavelo::player::ContentTypeFor;
using tavelo::player::PresentationServer;
using tavelo::player::ResolveRequestPath;

namespace {

class Folder {
public:
    Folder() {
        root_ = fs::path(TAVELO_TEST_BINARY_DIR) / ("player_server_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "show" / "Images");
        Write("show/index.html", "<html>player</html>");
        Write("show/main.swf", std::string("FWS\x06", 4));
        Write("show/Images/imag1.jpg", "jpeg");
        Write("show/ruffle.wasm", "wasm");
        Write("secret.txt", "outside");
        fs::create_symlink(root_ / "secret.txt", root_ / "show" / "link.txt");
    }
    ~Folder() { fs::remove_all(root_); }
    void Write(const std::string& rel, const std::string& text) {
        std::ofstream(root_ / rel, std::ios::binary) << text;
    }
    fs::path show() const { return root_ / "show"; }

private:
    fs::path root_;
};

TEST(ContentType, ByExtension) {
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
    EXPECT_EQ(ResolveRequestPath(folder.show(), "/"), fs::canonical(folder.show() / "index.html"));
    EXPECT_EQ(ResolveRequestPath(folder.show(), "/Images/imag1.jpg"), fs::canonical(folder.show() / "Images/imag1.jpg"));
    const char* refused[] = {"", "main.swf", "/../secret.txt", "/Images/../../secret.txt", "/./main.swf",
                             "/Images//imag1.jpg", "/Images", "/missing.swf", "/link.txt", "/Images\\..\\main.swf",
                             "/main.swf/"};
    for (const char* path : refused) EXPECT_FALSE(ResolveRequestPath(folder.show(), path).has_value()) << path;
    EXPECT_FALSE(ResolveRequestPath(folder.show(), std::string("/main.swf\0x", 11)).has_value());
}

TEST(PresentationServer, ServesTheFolderOnLoopback) {
    Folder folder;
    PresentationServer server(folder.show());
    server.Start();
    ASSERT_GT(server.Port(), 0);
    EXPECT_EQ(server.Url(), "http://127.0.0.1:" + std::to_string(server.Port()) + "/index.html");
    httplib::Client client("127.0.0.1", server.Port());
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
    for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/link.txt", "/nothing.swf"}) {
        auto res = client.Get(path);
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 404) << path;
    }
    auto post = client.Post("/index.html", "x", "text/plain");
    ASSERT_TRUE(post);
    EXPECT_NE(post->status, 200);
    EXPECT_LT(server.SecondsSinceLastRequest(), 5.0);
    server.Stop();
    EXPECT_FALSE(server.IsRunning());
}

TEST(PresentationServer, RefusesAMissingFolderAndATakenPort) {
    Folder folder;
    PresentationServer missing(folder.show() / "nothing");
    EXPECT_THROW(missing.Start(), std::runtime_error);
    PresentationServer first(folder.show());
    first.Start();
    PresentationServer second(folder.show());
    EXPECT_THROW(second.Start(first.Port()), std::runtime_error);
}

TEST(OpenInBrowser, GoesThroughTheReplaceableOpener) {
    std::string opened;
    tavelo::player::SetBrowserOpener([&](const std::string& url) {
        opened = url;
        return true;
    });
    EXPECT_TRUE(tavelo::player::OpenInBrowser("http://127.0.0.1:1/index.html"));
    EXPECT_EQ(opened, "http://127.0.0.1:1/index.html");
    tavelo::player::SetBrowserOpener(nullptr);
}

TEST(LaunchPresentationPlayer, ReportsWhatIsMissing) {
    Folder folder;
    std::string error;
    EXPECT_FALSE(tavelo::player::LaunchPresentationPlayer(folder.show() / "TaveloPresentation", folder.show(), &error));
    EXPECT_NE(error.find("no executable player"), std::string::npos);
    EXPECT_FALSE(tavelo::player::LaunchPresentationPlayer("/bin/true", folder.show() / "nothing", &error));
    EXPECT_NE(error.find("not a folder"), std::string::npos);
    EXPECT_TRUE(tavelo::player::LaunchPresentationPlayer("/bin/true", folder.show(), &error)) << error;
}

}  // namespace
