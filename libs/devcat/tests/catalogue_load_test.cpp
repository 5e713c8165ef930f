// Finding the model files and loading them in order.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "Unprivileged.h"
#include "model_reader.h"
#include "test_support.h"

namespace fs = std::filesystem;
using dravik_test::freshFolder;
using dravik_test::writeFile;

namespace {

// The tests write small model files into temporary folders, run findModelFiles or loadCatalogue on
// them and compare the file order, the models and the LoadReport. model() builds the three-line
// text of one model, and names() strips the folder so that expected lists can hold bare file
// names. In the report, result is 0 on success, -30 when no model file is found, -20 when one
// cannot be opened and -1 for a malformed line. A failed ASSERT leaves the test early, so its
// folder then stays on disk.
std::string model(const std::string& name) { return "begin system\nsname_s = " + name + "\nend\n"; }

std::vector<std::string> names(const std::vector<std::string>& paths) {
    std::vector<std::string> out;
    for (const auto& p : paths) out.push_back(fs::path(p).filename().string());
    return out;
}

TEST(ModelFiles, MatchedAndOrderedWithoutRegardToCase) {
    fs::path dir = freshFolder("order");
    // The last three names must not match: another extension, one that runs on past sys, and a
    // name without a dot.
    for (const char* n : {"b.sys", "A.SYS", "c.Sys", "notes.txt", "x.sysx", "sys"})
        writeFile(dir / n, model("M"));
    fs::create_directory(dir / "d.SYS");
    EXPECT_EQ(names(dravik::findModelFiles(dir.string())),
              (std::vector<std::string>{"A.SYS", "b.sys", "c.Sys"}));
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(dravik::findModelFiles((dir / "missing").string()).empty());
    fs::remove_all(dir);
}

TEST(ModelFiles, ModelsNumberedOnAcrossFiles) {
    fs::path dir = freshFolder("numbering");
    // The file that must load last is written first, so the order of creation cannot pass for the
    // load order.
    writeFile(dir / "second.sys", model("THIRD"));
    writeFile(dir / "FIRST.SYS", model("ONE") + model("TWO"));
    dravik::Catalogue c;
    dravik::LoadReport r = dravik::loadCatalogue(c, {dir.string()});
    ASSERT_EQ(r.result, 0);
    EXPECT_EQ(r.lineNumber, 0);
    ASSERT_EQ(c.models.size(), 3u);
    EXPECT_EQ(c.models[0].shortName, "ONE");
    EXPECT_EQ(c.models[1].shortName, "TWO");
    EXPECT_EQ(c.models[2].shortName, "THIRD");
    // Ids run on over files: FIRST.SYS takes 0 and 1, so the only model of second.sys gets 2.
    EXPECT_EQ(c.models[2].id, 2);
    fs::remove_all(dir);
}

TEST(ModelFiles, NoFileGivesMinus30WithoutName) {
    fs::path dir = freshFolder("empty");
    writeFile(dir / "readme.txt", "");
    dravik::Catalogue c;
    dravik::LoadReport r = dravik::loadCatalogue(c, {dir.string()});
    EXPECT_EQ(r.result, -30);
    EXPECT_EQ(r.errorFileName, "");
    EXPECT_EQ(r.lineNumber, 0);
    fs::remove_all(dir);
}

TEST(ModelFiles, ErrorNamesTheFileAndLineAndKeepsEarlierModels) {
    fs::path dir = freshFolder("error");
    writeFile(dir / "a.sys", model("GOOD"));
    writeFile(dir / "B.SYS", model("ALSO") + "\nbegin system\n  sname_s= X\nend\n");
    writeFile(dir / "c.sys", model("NEVER"));
    dravik::Catalogue c;
    dravik::LoadReport r = dravik::loadCatalogue(c, {dir.string()});
    EXPECT_EQ(r.result, -1);
    EXPECT_EQ(r.errorFileName, "B.SYS");
    EXPECT_EQ(r.lineNumber, 6);
    // The block with the error adds no model, and c.sys is not read after it.
    ASSERT_EQ(c.models.size(), 2u);
    EXPECT_EQ(c.models[1].shortName, "ALSO");
    fs::remove_all(dir);
}

TEST(ModelFiles, SecondFolderOnlyWhenFirstHasNone) {
    fs::path current = freshFolder("current");
    fs::path program = freshFolder("program");
    writeFile(program / "P.SYS", model("PROGRAM"));
    dravik::Catalogue c;
    ASSERT_EQ(dravik::loadCatalogue(c, {current.string(), program.string()}).result, 0);
    ASSERT_EQ(c.models.size(), 1u);
    EXPECT_EQ(c.models[0].shortName, "PROGRAM");

    // The same catalogue is loaded again. A size of 1 shows that the load replaces the earlier
    // models and leaves the second folder alone once the first has a file.
    writeFile(current / "C.sys", model("CURRENT"));
    ASSERT_EQ(dravik::loadCatalogue(c, {current.string(), program.string()}).result, 0);
    ASSERT_EQ(c.models.size(), 1u);
    EXPECT_EQ(c.models[0].shortName, "CURRENT");
    fs::remove_all(current);
    fs::remove_all(program);
}

TEST(ModelFiles, FileThatCannotBeOpenedGivesMinus20) {
    fs::path dir = freshFolder("broken_link");
    writeFile(dir / "a.sys", model("FIRST"));
    // A link without a target is still listed as a model file, so the failure comes at opening,
    // after a.sys has given its model.
    fs::create_symlink(dir / "missing-target", dir / "Gone.SYS");
    dravik::Catalogue c;
    dravik::LoadReport r = dravik::loadCatalogue(c, {dir.string()});
    EXPECT_EQ(r.result, -20);
    EXPECT_EQ(r.errorFileName, "Gone.SYS");
    EXPECT_EQ(r.lineNumber, 0);
    EXPECT_EQ(c.models.size(), 1u);
    fs::remove_all(dir);
}

TEST(ModelFiles, UnreadableFileGivesMinus20) {
    unprivileged::ScratchDir scratch;
    ASSERT_TRUE(scratch.isValid()) << scratch.error();
    const fs::path dir = scratch.path();
    writeFile(dir / "locked.sys", model("X"));
    fs::permissions(dir / "locked.sys", fs::perms::none);
    // Without root, as a user loads it: root reads any file.
    const auto answer = unprivileged::runUnprivileged([&] {
        dravik::Catalogue c;
        const dravik::LoadReport r = dravik::loadCatalogue(c, {dir.string()});
        // Result and file name are joined into one string, so that a single value carries both out
        // of the unprivileged run.
        return std::to_string(r.result) + "|" + r.errorFileName;
    });
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, "-20|locked.sys");
}

// Only regular files are model files: a FIFO (whose reading would wait for a
// writer for ever), a folder or a device named like one is passed over.
TEST(ModelFiles, SpecialFilesNamedLikeModelFilesArePassedOver) {
    fs::path dir = freshFolder("special");
    ASSERT_EQ(::mkfifo((dir / "A.SYS").c_str(), 0600), 0);
    fs::create_directory(dir / "B.SYS");
    fs::create_symlink("/dev/null", dir / "C.SYS");
    // This link leads to the FIFO above, so what counts is the type of the target, not that of the
    // link.
    fs::create_symlink(dir / "A.SYS", dir / "D.SYS");
    writeFile(dir / "e.sys", model("REAL"));
    EXPECT_EQ(names(dravik::findModelFiles(dir.string())), std::vector<std::string>{"e.sys"});
    dravik::Catalogue c;
    dravik::LoadReport r = dravik::loadCatalogue(c, {dir.string()});
    EXPECT_EQ(r.result, 0);
    ASSERT_EQ(c.models.size(), 1u);
    EXPECT_EQ(c.models[0].shortName, "REAL");
    // Only the special entries remain now, and they count as no model file at all.
    fs::remove(dir / "e.sys");
    EXPECT_EQ(dravik::loadCatalogue(c, {dir.string()}).result, -30) << "no model file left";
    fs::remove_all(dir);
}

}  // namespace
