// The file-dialog service over Qt's own QFileDialog, driven as a user drives
// it: the name typed into fileNameEdit, the type chosen in fileTypeCombo.
#include "core/FileDialogService.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// The filter text alternates descriptions and patterns, separated by bars. A description that
// already ends in its pattern is kept as it is; otherwise the pattern is appended in brackets with
// blanks for semicolons, so "Text|*.prn;*.csv" becomes "Text (*.prn *.csv)". A bar at the end adds
// no entry.
TEST(FileDialogFilters, BecomeQtNameFiltersWithThePatternsAtTheEnd) {
    struct Case {
        const char* name;
        const char* filter;
        QStringList expected;
    } cases[] = {
        {"descriptions that carry their pattern",
         "Binary files(*.wdb)|*.wdb|Text Integer data files(*.txt)|*.txt|All files(*.*)|*.*",
         {"Binary files(*.wdb)", "Text Integer data files(*.txt)", "All files(*.*)"}},
        {"Japanese", "ﾃｷｽﾄﾌｧｲﾙ（ｽﾍﾟｰｽ区切り）(*.prn)|*.prn", {"ﾃｷｽﾄﾌｧｲﾙ（ｽﾍﾟｰｽ区切り）(*.prn)"}},
        {"a plug-in's name with a blank and a closing bar",
         "TEK TDS(*.ISF) |*.ISF|Scope(*.WFM) |*.WFM|",
         {"TEK TDS(*.ISF)", "Scope(*.WFM)"}},
        {"a description without its pattern", "Plain|*.x", {"Plain (*.x)"}},
        {"several patterns", "Text|*.prn;*.csv", {"Text (*.prn *.csv)"}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(qtNameFilters(QString::fromUtf8(c.filter)), c.expected) << c.name;
}

// Runs `user` against the dialog that the service shows, then returns what
// the service gave back.
std::optional<FileDialogResult> runWith(const FileDialogRequest& request,
                                        std::function<void(QFileDialog*)> user) {
    // The timer is set before run() because run() does not return until the dialog closes. It
    // fires from the dialog's own event loop, when the dialog is the active modal widget.
    QTimer::singleShot(0, [user] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        // An ASSERT that fails inside user returns from that function only, so control still
        // reaches the reject below.
        user(dialog);
        // A failed expectation must not leave the dialog waiting.
        if (dialog->isVisible()) dialog->reject();
    });
    QtFileDialogService service;
    return service.run(request);
}

class QtFileDialog : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp makes GoogleTest skip the test body.
        ASSERT_TRUE(dir_.isValid());
        request_.mode = FileDialogMode::Save;
        request_.filter = QStringLiteral("Binary files(*.wdb)|*.wdb|Text files(*.txt)|*.txt");
        // Filter indexes count from 1, while the rows of the combo box count from 0.
        request_.filterIndex = 1;
        // A full path sets both the folder and the proposed name; the name field shows only
        // "Untitled".
        request_.fileName = dir_.filePath("Untitled");
        request_.defaultSuffix = QStringLiteral("wdb");
        request_.flags = kSaveDialogFlags;
    }
    QTemporaryDir dir_;
    FileDialogRequest request_;
};

TEST_F(QtFileDialog, TypedNameGetsTheDefaultSuffixAndTheChosenTypeComesBack) {
    const auto result = runWith(request_, [](QFileDialog* dialog) {
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        ASSERT_NE(name, nullptr);
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(name->text(), "Untitled");
        EXPECT_EQ(types->count(), 2);
        EXPECT_EQ(types->currentText(), "Binary files(*.wdb)");
        types->setCurrentIndex(1);
        // Typed keys are added to the text already there, so the proposed name has to go first.
        name->clear();
        QTest::keyClicks(name, "typed");
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    // The suffix comes from defaultSuffix and not from the chosen type: "Text files" is selected,
    // yet the name ends in .wdb.
    EXPECT_EQ(result->path, dir_.filePath("typed.wdb"));
    EXPECT_EQ(result->filterIndex, 2);
}

TEST_F(QtFileDialog, ProposedFilterIndexIsSelectedAndOneOutsideTheListGivesTheFirst) {
    // Each pair is the requested filter index and the combo row expected for it. With two filters,
    // 2 selects row 1, while 0 and 3 lie outside the list and select row 0.
    for (auto [index, shown] : {std::pair{2, 1}, std::pair{0, 0}, std::pair{3, 0}}) {
        request_.filterIndex = index;
        // A copy for the lambda: clang 14 cannot capture a structured binding.
        const int selected = shown;
        const auto result = runWith(request_, [selected](QFileDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QComboBox*>("fileTypeCombo")->currentIndex(), selected);
            dialog->reject();
        });
        EXPECT_FALSE(result.has_value()) << "Cancel gives nothing";
    }
}

TEST_F(QtFileDialog, OpenListsTheFilterExtensionInEitherLetterCase) {
    for (const char* name : {"upper.WDB", "lower.wdb", "mixed.Wdb", "other.txt"}) {
        QFile f(dir_.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    request_.mode = FileDialogMode::Open;
    request_.flags = kOpenDialogFlags;
    request_.title = QStringLiteral("IMPORT");
    const auto result = runWith(request_, [this](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "IMPORT");
        // The model is the dialog's own child, so the test sees the same files that the dialog
        // offers.
        auto* model = dialog->findChild<QFileSystemModel*>();
        ASSERT_NE(model, nullptr);
        const QModelIndex folder = model->index(dir_.path());
        // Files the filter refuses are either left out or shown disabled.
        auto offered = [&] {
            QStringList names;
            for (int row = 0; row < model->rowCount(folder); ++row) {
                const QModelIndex item = model->index(row, 0, folder);
                if (model->flags(item) & Qt::ItemIsEnabled) names << item.data().toString();
            }
            // Sorting makes the comparison independent of the order of the model's rows.
            names.sort();
            return names;
        };
        // QFileSystemModel reads a folder in the background, so its rows appear some time after
        // the dialog opens. Waiting for at least three lets a wrongly offered fourth file show up
        // in the comparison that follows.
        EXPECT_TRUE(QTest::qWaitFor([&] { return offered().size() >= 3; }, 5000));
        EXPECT_EQ(offered(), QStringList({"lower.wdb", "mixed.Wdb", "upper.WDB"}));
        auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
        name->setText("upper.WDB");
        QTest::keyClick(name, Qt::Key_Return);
    });
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(result->path, dir_.filePath("upper.WDB"));
    EXPECT_EQ(result->filterIndex, 1);
}

// Scripted answers are used up in order. The third run finds none left: it gives nothing, just
// like a cancel, but only it counts as unscripted. All three requests are recorded.
TEST(ScriptedFileDialog, AnswersInOrderAndRecordsEveryRequest) {
    ScriptedFileDialogService dialogs;
    // Makes fileDialogService() return the scripted service, which is why the calls below go
    // through that function.
    ScopedFileDialogService use(&dialogs);
    dialogs.choose("/a.wdb", 2);
    dialogs.cancel();
    FileDialogRequest request;
    request.title = "first";
    const auto first = fileDialogService().run(request);
    request.title = "second";
    const auto second = fileDialogService().run(request);
    const auto third = fileDialogService().run(request);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->path, "/a.wdb");
    EXPECT_EQ(first->filterIndex, 2);
    EXPECT_FALSE(second.has_value());
    EXPECT_FALSE(third.has_value());
    EXPECT_EQ(dialogs.unscripted(), 1);
    ASSERT_EQ(dialogs.requests().size(), 3u);
    EXPECT_EQ(dialogs.requests()[1].title, "second");
}

}  // namespace
