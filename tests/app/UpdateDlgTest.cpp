// The update dialog's logic against a server on 127.0.0.1 (an independent HTTP server): the
// comparison of the two update.xml files, and the downloads of the files whose versions differ,
// with the names a hostile server may list. Nothing is written outside the local update folder, no
// link is followed, and no download that fails leaves a part of a file.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <map>
#include <thread>

#include "support/TestFiles.h"
#include "app/LsUpdateDlg.h"

namespace fs = std::filesystem;

namespace {

class RecordingView : public CLsUpdateView {
 public:
  void UpdateData(bool) override {}
  void EnableControl(int id, bool enable) override { enabled[id] = enable; }
  void Yield() override { ++yields; }
  void EndDialog(int result) override { ended.push_back(result); }
  std::map<int, bool> enabled;
  std::vector<int> ended;
  int yields = 0;
};

// Serves the files of a map under /update/ (the request path as the server decodes it); a file
// named "cut" sends half of what it announces and drops the connection.
class UpdateServer {
 public:
  explicit UpdateServer(std::map<std::string, std::string> files) : m_files(std::move(files)) {
    m_server.Get(R"(/update/(.*))", [this](const httplib::Request& request, httplib::Response& response) {
      const std::string name = request.matches[1];
      requested.push_back(name);
      if (name == "cut") {
        response.set_content_provider(1000, "application/octet-stream",
                                      [](size_t offset, size_t, httplib::DataSink& sink) {
                                        if (offset > 0) return false;
                                        sink.write(std::string(500, 'c').data(), 500);
                                        return true;
                                      });
        return;
      }
      const auto it = m_files.find(name);
      if (it == m_files.end()) {
        response.status = 404;
        return;
      }
      response.set_content(it->second, "application/octet-stream");
    });
    m_port = m_server.bind_to_any_port("127.0.0.1");
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // A stop before the server listens would be lost, and the join would wait for ever.
    while (!m_server.is_running()) std::this_thread::yield();
  }
  ~UpdateServer() {
    m_server.stop();
    m_thread.join();
  }
  UpdateServerSettings Settings() const {
    UpdateServerSettings settings;
    settings.address = "http://127.0.0.1:" + std::to_string(m_port) + "/update.xml";
    settings.totalTimeoutMs = settings.fileTimeoutMs = 5000;
    settings.maxFileBytes = 4096;
    return settings;
  }
  std::vector<std::string> requested;

 private:
  std::map<std::string, std::string> m_files;
  httplib::Server m_server;
  int m_port = 0;
  std::thread m_thread;
};

std::string List(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::string text = "<lastVersion>2.5.0</lastVersion>\n";
  for (const auto& [name, version] : entries) text += "<file><n>" + name + "</n><v>" + version + "</v></file>\n";
  return text;
}

// Every entry below a folder, links not followed: files with their bytes, links with their targets.
std::map<std::string, std::string> Tree(const fs::path& root) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    const std::string name = it->path().lexically_relative(root).string();
    if (it->is_symlink()) entries[name] = "link " + fs::read_symlink(it->path()).string();
    else if (it->is_directory()) entries[name] = "folder";
    else entries[name] = testfiles::ReadAll(it->path());
  }
  return entries;
}

}  // namespace

TEST(UpdateDlg, ComparesTheInstalledListWithTheServers) {
  const std::string installed = List({{"tavelo", "1"}});
  struct Case {
    const char* name;
    std::string server;  // "" : nothing served
    const char* status;  // a prefix
    bool startEnabled;
  } cases[] = {{"same", installed, kLatestMessage, false},
               {"newer", List({{"tavelo", "2"}}), kNotLatestStatus, true},
               {"none", "", kNoConnectionStatus, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path program = testfiles::FreshFolder("update_dlg", std::string("compare_") + c.name);
    testfiles::WriteAll(program / "update.xml", installed);
    std::map<std::string, std::string> files;
    if (!c.server.empty()) files["update.xml"] = c.server;
    UpdateServer server(files);
    RecordingView view;
    CLsUpdateDlg dlg(view, program.string(), server.Settings());
    EXPECT_EQ(dlg.ServerFolder(), server.Settings().address.substr(0, server.Settings().address.size() - 10) + "update/");
    dlg.OnShowWindow();
    EXPECT_EQ(dlg.m_strStatus.rfind(c.status, 0), 0u) << dlg.m_strStatus;
    EXPECT_EQ(view.enabled[updatedlg::kStartUpdating], c.startEnabled);
    // A repaint asks the server nothing more.
    dlg.OnShowWindow();
    EXPECT_EQ(server.requested.size(), 1u);
    EXPECT_EQ(fs::exists(program / "update/update.xml"), !c.server.empty());
  }
}

TEST(UpdateDlg, DownloadsTheChangedFilesAndClosesWhenAllCame) {
  const fs::path program = testfiles::FreshFolder("update_dlg", "all_good");
  testfiles::WriteAll(program / "update.xml", List({{"main.swf", "1"}, {"index.html", "7"}}));
  const std::string list = List({{"main.swf", "2"}, {"index.html", "7"}, {"fonts/New Face.ttf", "1"}});
  UpdateServer server({{"update.xml", list}, {"main.swf", "new player"}, {"fonts/New Face.ttf", "face"}});
  RecordingView view;
  CLsUpdateDlg dlg(view, program.string(), server.Settings());
  dlg.OnShowWindow();
  dlg.OnStartUpdating();
  EXPECT_TRUE(dlg.Failures().empty()) << dlg.m_strStatus;
  EXPECT_EQ(view.ended, std::vector<int>{updatedlg::kCancel});
  EXPECT_EQ(Tree(program / "update"), (std::map<std::string, std::string>{{"update.xml", list},
                                                                          {"main.swf", "new player"},
                                                                          {"fonts", "folder"},
                                                                          {"fonts/New Face.ttf", "face"}}));
  EXPECT_GT(view.yields, 0);
  // The installed files stay as they are: the update folder only receives.
  EXPECT_FALSE(fs::exists(program / "main.swf"));
}

// A hostile list: names that climb out, absolute names, links planted in the update folder, a file
// too large, one cut off half way, one missing. Only the good ones arrive, and nowhere else.
TEST(UpdateDlg, HostileNamesAndFailedDownloadsStayInsideAndLeaveNoPart) {
  const fs::path work = testfiles::FreshFolder("update_dlg", "hostile");
  const fs::path program = work / "program";
  const fs::path outside = work / "outside";
  fs::create_directories(program / "update");
  fs::create_directories(outside);
  testfiles::WriteAll(outside / "victim.txt", "precious");
  testfiles::WriteAll(program / "update.xml", List({{"kept.txt", "1"}}));
  fs::create_symlink(outside, program / "update/linked");
  fs::create_symlink(outside / "victim.txt", program / "update/victim.txt");
  testfiles::WriteAll(program / "update/cut", "the old cut");
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"kept.txt", "1"},         {"good.txt", "2"},        {"../escape.txt", "1"},   {"/abs.txt", "1"},
      {"a/../../up.txt", "1"},   {"..", "1"},              {".", "1"},               {"a//b", "1"},
      {"back\\..\\slash", "1"},  {"linked/evil.txt", "1"}, {"victim.txt", "1"},      {"big.bin", "1"},
      {"cut", "1"},              {"missing.txt", "1"},     {"q?x=1#y", "1"},          {"tab\there", "1"},
      {std::string(300, 'n'), "1"}};
  std::map<std::string, std::string> files = {{"update.xml", List(entries)},
                                              {"good.txt", "good"},
                                              {"escape.txt", "escaped"},
                                              {"linked/evil.txt", "evil"},
                                              {"victim.txt", "replaced"},
                                              {"big.bin", std::string(5000, 'b')},
                                              {"q?x=1#y", "odd but inside"}};
  UpdateServer server(files);
  RecordingView view;
  CLsUpdateDlg dlg(view, program.string(), server.Settings());
  dlg.OnShowWindow();
  ASSERT_TRUE(view.enabled[updatedlg::kStartUpdating]);
  dlg.OnStartUpdating();

  EXPECT_TRUE(view.ended.empty()) << "a failed update keeps the dialog open";
  EXPECT_EQ(dlg.m_strStatus.rfind(std::string(kUpdateErrorStatus) + "\n", 0), 0u) << dlg.m_strStatus;
  EXPECT_EQ(dlg.Downloaded(), (std::vector<std::string>{"good.txt", "victim.txt", "q?x=1#y"}));
  // Thirteen failures, each named: the nine names refused, the link on the way, the size, the cut, the 404.
  EXPECT_EQ(dlg.Failures().size(), 13u) << dlg.m_strStatus;
  for (const char* named : {"'../escape.txt'", "'/abs.txt'", "'a/../../up.txt'", "'linked'", "'big.bin'", "'cut'",
                            "'missing.txt'"})
    EXPECT_NE(dlg.m_strStatus.find(named), std::string::npos) << named << "\n" << dlg.m_strStatus;

  EXPECT_EQ(Tree(outside), (std::map<std::string, std::string>{{"victim.txt", "precious"}}));
  EXPECT_EQ(Tree(program / "update"),
            (std::map<std::string, std::string>{{"update.xml", List(entries)},
                                                {"linked", "link " + outside.string()},
                                                {"victim.txt", "replaced"},
                                                {"good.txt", "good"},
                                                {"cut", "the old cut"},
                                                {"q?x=1#y", "odd but inside"}}));
  EXPECT_EQ(Tree(work).size(), Tree(outside).size() + Tree(program).size() + 2) << "nothing beside the two folders";
  // The names the server was asked for never left its update folder.
  for (const std::string& requested : server.requested) EXPECT_EQ(requested.find(".."), std::string::npos) << requested;
}

TEST(UpdateDlg, AnUpdateFolderThatIsALinkIsRefused) {
  const fs::path work = testfiles::FreshFolder("update_dlg", "linked_folder");
  fs::create_directories(work / "program");
  fs::create_directories(work / "elsewhere");
  fs::create_symlink(work / "elsewhere", work / "program/update");
  UpdateServer server({{"update.xml", List({})}});
  RecordingView view;
  CLsUpdateDlg dlg(view, (work / "program").string(), server.Settings());
  dlg.OnShowWindow();
  EXPECT_EQ(dlg.m_strStatus.rfind(kNoConnectionStatus, 0), 0u) << dlg.m_strStatus;
  EXPECT_TRUE(fs::is_empty(work / "elsewhere"));
}

TEST(UpdateDlg, ReadsTheListsAsTheyAreWritten) {
  const auto entries = ReadUpdateEntries("<x><n>a</n><v>1</v></x><n>b</n><n>c</n><v>3</v><n>broken");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[0].name + "=" + entries[0].version, "a=1");
  EXPECT_EQ(entries[1].name + "=" + entries[1].version, "b=");
  EXPECT_EQ(entries[2].name + "=" + entries[2].version, "c=3");
  EXPECT_EQ(InstalledVersionOf("<n>a</n><v>1</v><n>b</n><v>2</v>", "b"), "2");
  EXPECT_EQ(InstalledVersionOf("<n>a</n><v>1</v>", "ab"), std::nullopt);
  std::string many;
  for (int i = 0; i < 20000; ++i) many += "<n>f</n><v>1</v>";
  EXPECT_EQ(ReadUpdateEntries(many).size(), kMaxUpdateEntries);
  EXPECT_EQ(UpdateServerFolder({}), "https://update.tavelo.com/update/");
}
