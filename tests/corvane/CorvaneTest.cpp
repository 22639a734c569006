// The Corvane stand-in, created through the component layer from the program folder as the
// programs do: each member as its callers rely on it, and the layer's registration rules.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Component.h"
#include "corvane/Corvane.h"
#include "platform/KeyStore.h"
#include "support/TestFiles.h"

namespace fs = std::filesystem;
using testfiles::ReadAll;
using testfiles::WriteAll;

namespace {

// The program folder with a trailing slash, because registration and the path checks append
// library names to it.
const std::string kProgram = std::string(TAVELO_PROGRAM_DIR) + "/";

class CorvaneControl : public ::testing::Test {
 protected:
  // Each test gets a fresh folder with its own key store file, so one test's registrations never
  // reach another. Registration must succeed before CreateObject can turn the prog id into a
  // library to load.
  void SetUp() override {
    dir = testfiles::FreshFolder("corvane", ::testing::UnitTest::GetInstance()->current_test_info()->name());
    store = std::make_unique<CKeyStore>((dir / "config/tavelo/registry").string());
    layer = std::make_unique<CComponentLayer>(*store);
    ASSERT_TRUE(layer->EnsureRegistered(kProgram, {"libCorvane.so"}).empty());
    std::string error;
    control = layer->CreateObject(kCorvaneProgId, &error);
    ASSERT_TRUE(control) << error;
  }
  // Every member is reached by dispatch id through Invoke, as a script caller would; errors arrive
  // as a thrown CDispatchException.
  CVariant Call(DISPID id, DispArgs args) { return control->Invoke(id, args); }

  fs::path dir;
  std::unique_ptr<CKeyStore> store;
  std::unique_ptr<CComponentLayer> layer;
  std::unique_ptr<CDispatchObject> control;
};

}  // namespace

TEST_F(CorvaneControl, FileExists) {
  WriteAll(dir / "a.wav", "x");
  fs::create_directories(dir / "folder");
  fs::create_symlink(dir / "a.wav", dir / "link.wav");
  fs::create_symlink(dir / "gone.wav", dir / "dangling.wav");
  const struct {
    std::string path;
    int answer;
  } cases[] = {{(dir / "a.wav").string(), 1},     {(dir / "missing.wav").string(), 0},
               {(dir / "folder").string(), 0},    {(dir / "link.wav").string(), 1},
               {(dir / "dangling.wav").string(), 0}, {"", 0}};
  // Each path is passed both by reference and as plain text, and both must give the same answer.
  // Links are followed: a link to a file counts as 1, a dangling link as 0, and a folder is not a
  // file.
  for (const auto& c : cases) {
    std::string byRef = c.path;
    EXPECT_EQ(Call(corvane::kFileExists, {CVariant::Ref(byRef)}).I4Value(), c.answer) << c.path;
    EXPECT_EQ(Call(corvane::kFileExists, {CVariant::Text(c.path)}).I4Value(), c.answer) << c.path;
    EXPECT_EQ(byRef, c.path);  // the caller's text is not changed
  }
}

TEST_F(CorvaneControl, FileNameAndFolders) {
  std::string path = (dir / "Images/imag1.jpg").string();
  // The second argument 1 asks for the part after the last slash; text without a slash comes back
  // whole.
  EXPECT_EQ(Call(corvane::kFileName, {CVariant::Ref(path), CVariant::I4(1)}).AsText(), "imag1.jpg");
  EXPECT_EQ(Call(corvane::kFileName, {CVariant::Text("noslash.jpg"), CVariant::I4(1)}).AsText(), "noslash.jpg");
  std::string folder = (dir / "out/My talk/Images").string() + "/";
  EXPECT_TRUE(Call(corvane::kCreateFolder, {CVariant::Ref(folder)}).IsEmpty());
  EXPECT_TRUE(fs::is_directory(folder));
  // Creating a folder that already exists throws nothing.
  Call(corvane::kCreateFolder, {CVariant::Ref(folder)});  // again: still there, no error
  // A folder that cannot exist is a dispatch error for the caller's own rules.
  WriteAll(dir / "file", "x");
  // A regular file in the middle of the path makes the folder impossible to create, and the
  // control reports this as DISP_E_EXCEPTION.
  try {
    Call(corvane::kCreateFolder, {CVariant::Text((dir / "file/sub").string() + "/")});
    ADD_FAILURE() << "no error";
  } catch (const CDispatchException& e) {
    EXPECT_EQ(e.Code(), DISP_E_EXCEPTION);
  }
}

TEST_F(CorvaneControl, CopyKeepsTheSourceExtension) {
  fs::create_directories(dir / "Video");
  WriteAll(dir / "clip.name.avi", "movie bytes");
  WriteAll(dir / "noext", "plain");
  std::string source = (dir / "clip.name.avi").string(), stem = (dir / "Video/Video1").string();
  // The second argument is a stem: the copy gets the source's extension after its last dot, so
  // clip.name.avi yields .avi, and the full new path is returned. A source with no extension
  // leaves the stem as it is.
  EXPECT_EQ(Call(corvane::kCopyFile, {CVariant::Ref(source), CVariant::Ref(stem)}).AsText(), stem + ".avi");
  EXPECT_EQ(ReadAll(stem + ".avi"), "movie bytes");
  EXPECT_EQ(Call(corvane::kCopyFile, {CVariant::Text((dir / "noext").string()), CVariant::Text(stem + "b")}).AsText(),
            stem + "b");
  // A link planted where the copy goes is replaced, not written through.
  WriteAll(dir / "victim", "keep me");
  fs::create_symlink(dir / "victim", dir / "Video/Video2.avi");
  Call(corvane::kCopyFile, {CVariant::Ref(source), CVariant::Text((dir / "Video/Video2").string())});
  EXPECT_EQ(ReadAll(dir / "victim"), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir / "Video/Video2.avi"));
  EXPECT_EQ(ReadAll(dir / "Video/Video2.avi"), "movie bytes");
  struct stat st {};
  ASSERT_EQ(::stat((dir / "Video/Video2.avi").c_str(), &st), 0);
  // 0044 masks the group and other read bits; at least one must be set.
  EXPECT_NE(st.st_mode & 0044, 0u);  // readable like any new file, not private
  // A pipe named as the source is refused at once.
  ASSERT_EQ(::mkfifo((dir / "pipe.avi").c_str(), 0600), 0);
  EXPECT_THROW(Call(corvane::kCopyFile, {CVariant::Text((dir / "pipe.avi").string()), CVariant::Text(stem + "p")}),
               CDispatchException);
  // A missing source is a dispatch error; nothing is left behind.
  EXPECT_THROW(Call(corvane::kCopyFile, {CVariant::Text((dir / "none.avi").string()), CVariant::Text(stem + "c")}),
               CDispatchException);
  EXPECT_FALSE(fs::exists(stem + "c.avi"));
  int entries = 0;
  for (const auto& e : fs::directory_iterator(dir / "Video")) entries += e.is_regular_file() || e.is_symlink();
  // The three entries are Video1.avi, Video1b and Video2.avi; the refused pipe and the missing
  // source leave no file behind.
  EXPECT_EQ(entries, 3);
}

TEST_F(CorvaneControl, HostPathAndSupportDoNothingVisible) {
  EXPECT_TRUE(Call(corvane::kSetHostPath, {CVariant::Text(kProgram + "tavelo")}).IsEmpty());
  EXPECT_TRUE(Call(corvane::kSupport, {}).IsEmpty());
  // An unknown dispatch id and an argument of the wrong type both throw.
  EXPECT_THROW(Call(40, {}), CDispatchException);
  EXPECT_THROW(Call(corvane::kFileExists, {CVariant::I4(1)}), CDispatchException);
}

// ---- registration through the layer

TEST_F(CorvaneControl, ClassIdAndProgIdLeadToTheProgramFolder) {
  // The prog id resolves to the class id, and the class id to the library in the program folder.
  EXPECT_TRUE(SameClassId(layer->ClassIdOfProgId(kCorvaneProgId), kCorvaneClassId));
  // The library path is compared after weakly_canonical, since the layer stores it in that form.
  EXPECT_EQ(layer->LibraryOfClass(kCorvaneClassId), fs::weakly_canonical(kProgram + "libCorvane.so").string());
  EXPECT_TRUE(layer->CreateObject(kCorvaneClassId));
  std::string error;
  EXPECT_FALSE(layer->CreateObject("{00000000-0000-0000-0000-000000000000}", &error));
  // An unknown class id fails with an error text containing "not registered"; an unknown prog id
  // fails too.
  EXPECT_NE(error.find("not registered"), std::string::npos);
  EXPECT_FALSE(layer->CreateObject("Nobody.Here", &error));
}

TEST_F(CorvaneControl, ARegistrationFromAnotherFolderIsTakenBack) {
  fs::create_directories(dir / "elsewhere");
  fs::copy_file(kProgram + "libCorvane.so", dir / "elsewhere/libCorvane.so");
  // Registering a copy from another folder points the class at that copy.
  ASSERT_TRUE(layer->RegisterLibrary((dir / "elsewhere/libCorvane.so").string()));
  EXPECT_EQ(layer->LibraryOfClass(kCorvaneClassId), fs::weakly_canonical(dir / "elsewhere/libCorvane.so").string());
  // Another process (a fresh layer over the same file) finds it and puts its own folder back.
  CKeyStore again(store->FilePath());
  CComponentLayer second(again);
  // A second layer over the same store file sees the foreign folder, and EnsureRegistered puts the
  // program folder back. A third layer reads the file afresh, proving that the repair was saved.
  EXPECT_TRUE(second.EnsureRegistered(kProgram, {"libCorvane.so"}).empty());
  EXPECT_EQ(CComponentLayer(*std::make_unique<CKeyStore>(store->FilePath())).LibraryOfClass(kCorvaneClassId),
            fs::weakly_canonical(kProgram + "libCorvane.so").string());
}

TEST_F(CorvaneControl, UnregisteringRemovesOnlyItsOwnEntries) {
  // Unregistering clears both the class-to-library entry and the prog-id entry, after which
  // creation fails.
  ASSERT_TRUE(layer->UnregisterLibrary(kProgram + "libCorvane.so"));
  EXPECT_EQ(layer->LibraryOfClass(kCorvaneClassId), "");
  EXPECT_EQ(layer->ClassIdOfProgId(kCorvaneProgId), "");
  EXPECT_FALSE(layer->CreateObject(kCorvaneProgId));
  std::string error;
  EXPECT_FALSE(layer->RegisterLibrary((dir / "none.so").string(), &error));
  EXPECT_NE(error.find("none.so"), std::string::npos);
  // A failed registration names the file in its error. A bare library name is refused instead of
  // being searched for.
  EXPECT_FALSE(layer->RegisterLibrary("libCorvane.so", &error));  // never from the search path
}

TEST_F(CorvaneControl, AnUnwritableStoreStillLetsThisProcessCreate) {
  WriteAll(dir / "blocked", "a file where the config folder should be");
  // The store path runs through a regular file, so its folder can never be created.
  CKeyStore blocked((dir / "blocked/tavelo/registry").string());
  CComponentLayer session(blocked);
  // Registration still succeeds for this session: Saved() stays false, yet CreateObject works from
  // the in-memory entries.
  EXPECT_TRUE(session.EnsureRegistered(kProgram, {"libCorvane.so"}).empty());
  EXPECT_FALSE(blocked.Saved());
  EXPECT_TRUE(session.CreateObject(kCorvaneProgId));
}
