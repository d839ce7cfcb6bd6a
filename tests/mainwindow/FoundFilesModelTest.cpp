// The found-files rows: what each column shows, appending in batches, and removing scattered
// rows both run by run and in one reset.
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "mainwindow/FoundFilesModel.h"
#include "mainwindow/ImageLists.h"

using korvane::FoundFile;
using korvane::FoundFilesModel;

namespace {

// All rows share one folder string. Row i is named "f" plus i and has size i, so the names left
// after a removal identify the rows exactly.
std::vector<FoundFile> numberedRows(int count) {
    auto folder = std::make_shared<const std::string>("/tmp/junk/");
    std::vector<FoundFile> rows;
    for (int i = 0; i < count; ++i) {
        rows.push_back({folder, "f" + std::to_string(i), static_cast<std::uint64_t>(i)});
    }
    return rows;
}

// Reads the name column's display text from top to bottom.
QStringList names(const FoundFilesModel& model) {
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row) {
        result << model.index(row, 0).data().toString();
    }
    return result;
}

}  // namespace

class FoundFilesModelTest : public QObject {
    Q_OBJECT

private slots:
    void columnsShowNameFolderAndKilobytes();
    void removesScatteredRows_data();
    void removesScatteredRows();
};

void FoundFilesModelTest::columnsShowNameFolderAndKilobytes() {
    const QList<QIcon> images = korvane::ImageLists::imageList3();
    FoundFilesModel model(images);
    // The tester watches the model for its whole life and fails the test on any inconsistent index
    // or change signal.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    auto folder = std::make_shared<const std::string>("/home/u/t\xC3\xA9mp/");
    model.appendRows({{folder, "~DF1234.TMP", 1536, korvane::DeleteOption::MoveToFolder},
                      {folder, "a.bak", 100, korvane::DeleteOption::Delete}});

    QCOMPARE(model.columnCount(), 3);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), "Filename");
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), "Path");
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), "Size");
    // The first row's 1536 bytes are 1.5k, so the size column checks rounding at an exact half.
    QCOMPARE(model.index(0, 0).data().toString(), "~DF1234.TMP");
    QCOMPARE(model.index(0, 1).data().toString(), QString::fromUtf8("/home/u/t\xC3\xA9mp/"));
    QCOMPARE(model.index(0, 2).data().toString(), "2k");  // 1.5k goes to the even neighbour
    // Each row shows the image of its disposal option: waste bin, recycle bin, folder.
    QCOMPARE(model.index(0, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             images[2].cacheKey());
    // A Delete row takes the first image and a MoveToFolder row the third.
    QCOMPARE(model.index(1, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             images[0].cacheKey());
    // A list without images shows no picture rather than failing.
    FoundFilesModel bare({});
    bare.appendRows({{folder, "a.bak", 100, korvane::DeleteOption::Trash}});
    QVERIFY(!bare.index(0, 0).data(Qt::DecorationRole).isValid());
    // Cells are read-only.
    QVERIFY(!(model.flags(model.index(0, 0)) & Qt::ItemIsEditable));
}

void FoundFilesModelTest::removesScatteredRows_data() {
    QTest::addColumn<int>("rowCount");
    QTest::addColumn<QList<int>>("remove");
    QTest::addColumn<QStringList>("left");

    // Rows 0 and 1 form one run and row 4 another. The repeated 4 and the out-of-range -1 and 99
    // must be ignored, leaving f2, f3 and f5.
    QTest::newRow("runs, any order, duplicates and strays")
        << 6 << QList<int>{4, 0, 1, 4, -1, 99} << QStringList{"f2", "f3", "f5"};
    QTest::newRow("everything") << 3 << QList<int>{2, 1, 0} << QStringList{};
    QTest::newRow("nothing") << 2 << QList<int>{} << QStringList{"f0", "f1"};

    // Every other row of a long list is more runs than are worth removing one by one.
    QList<int> everyOther;
    QStringList odd;
    // Removing the 100 even rows leaves 100 one-row gaps, with only the odd names remaining.
    for (int i = 0; i < 200; ++i) {
        if (i % 2 == 0) {
            everyOther << i;
        } else {
            odd << QString("f%1").arg(i);
        }
    }
    QTest::newRow("many runs") << 200 << everyOther << odd;
}

void FoundFilesModelTest::removesScatteredRows() {
    QFETCH(int, rowCount);
    QFETCH(QList<int>, remove);
    QFETCH(QStringList, left);

    FoundFilesModel model({});
    // With the tester attached, whichever way the model removes rows — run by run or in one reset
    // — its signals must agree with its rows.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    model.appendRows(numberedRows(rowCount));
    // The removal takes a std::vector, so the QList from the data row is copied into one.
    model.removeRowList(std::vector<int>(remove.begin(), remove.end()));
    QCOMPARE(names(model), left);
}

QTEST_MAIN(FoundFilesModelTest)
#include "FoundFilesModelTest.moc"
