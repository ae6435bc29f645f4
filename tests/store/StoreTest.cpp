#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "Files.h"
#include "PdfText.h"
#include "PgCluster.h"
#include "RecordFiles.h"
#include "TempDir.h"
#include "Wait.h"
#include "benchstore/BenchStore.h"
#include "browser/CDlgSelData.h"
#include "record/CompanionFile.h"
#include "results/ControlChartView.h"
#include "store/AuditTrail.h"
#include "store/Outbox.h"
#include "store/OutboxDrain.h"
#include "store/OutboxSender.h"
#include "store/ResultSender.h"
#include "store/Schema.h"
#include "store/StoreAddress.h"
#include "storeview/StoreStatusLabel.h"
#include "storeview/StoreTab.h"
#include "verify/RunFile.h"

namespace vornex::test {
namespace {

using namespace vornex::store;

// One cluster for the suite; each case works in a database of its own.
class StoreTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { cluster = new PgCluster; }
    static void TearDownTestSuite() { delete cluster; }

    // A new database, migrated to `version`.
    std::string database(int version = latestSchemaVersion()) {
        static int made = 0;
        const std::string name = "case" + std::to_string(++made);
        PgConnection admin(cluster->uri());
        EXPECT_TRUE(admin.exec("CREATE DATABASE " + name).ok());
        PgConnection connection(cluster->uri(name));
        EXPECT_EQ(migrateSchema(connection, version).result.text, "");
        return name;
    }

    // A closed test of one pull on tool 4711, with its companion file holding its hash (and a UUID
    // unless `uuid` is empty, as in companions written before tests had one).
    std::string closedTest(const std::string& name, const std::string& uuid,
                           const std::string& bench = "bench-a", double peak = 10.0,
                           const std::string& started = "2026-12-07 10:00:00") {
        const std::string path = home.folder("Data/20261207") + name + ".pdat";
        std::vector<CurvePoint> points;
        for (int i = 0; i <= 40; ++i)
            points.push_back(point(i * 0.05, peak * (1.0 - std::abs(i - 20) / 20.0), 1));
        writeRecords(path, points);
        Companion companion;
        companion.uuid = uuid;
        companion.testName = name;
        companion.started = started;
        companion.trace.bench = bench;
        companion.trace.toolId = "4711";
        // 12 ± 1: the pull's peak of 10 is low.
        InstrumentSettings settings;
        settings.unit = 1;
        settings.range = 20.0;
        settings.decimals = 2;
        settings.target = 12.0;
        settings.upper = settings.lower = 5.0;
        companion.instruments[1] = {settings};
        companion.trace.sha256 =
            QCryptographicHash::hash(QByteArray::fromStdString(readBytes(path)),
                                     QCryptographicHash::Sha256)
                .toHex()
                .toStdString();
        EXPECT_TRUE(writeCompanion(companionPath(path), companion).ok());
        return path;
    }

    static long count(const std::string& db, const std::string& table) {
        PgConnection connection(cluster->uri(db));
        const PgResult result = connection.exec("SELECT count(*) FROM " + table);
        return result.ok() ? std::stol(result.value(0, 0)) : -1;
    }

    static CliRun cli(const std::string& db, QStringList args,
                      const std::string& user = PgCluster::kAdmin) {
        return runCli(args << "--uri" << QString::fromStdString(cluster->uri(db, user)));
    }

    // Benches S1 and S2 with a login each, bound by `store bench add`, a login bound to no bench,
    // a reader and a reviewer.
    static void makeLogins(const std::string& db) {
        PgConnection admin(cluster->uri(db));
        for (const char* login : {"s1", "s2", "stray"})
            admin.exec(std::string("CREATE ROLE ") + login + " LOGIN IN ROLE vornex_bench");
        admin.exec("CREATE ROLE quality LOGIN IN ROLE vornex_reader");
        admin.exec("CREATE ROLE rev LOGIN IN ROLE vornex_reviewer");
        for (const QString n : {"1", "2"}) {
            EXPECT_EQ(cli(db, {"store", "bench", "add", "Bench-S" + n, "--login", "s" + n}).out,
                      "bench Bench-S" + n + " login s" + n + "\n");
        }
    }

    // A test row in plain SQL, as a login with psql could send it; an empty hash is the file's.
    static PgResult insertRow(PgConnection& connection, const std::string& id,
                              const std::string& bench, const std::string& supersedes,
                              const std::string& sha256 = {}) {
        return connection.exec(
            "INSERT INTO vornex_tests (id, supersedes, bench, operator, tool, tool_description, "
            "note, version, name, result, pass_count, low_count, high_count, incomplete_count, "
            "sha256, file, inserted_by) VALUES ($1, $2, $3, 'op', '4711', '', '', '', 'forged', "
            "'pass', 1, 0, 0, 0, coalesce($4, encode(sha256($5), 'hex')), $5, 's1')",
            {PgParam::text(id), supersedes.empty() ? PgParam::null() : PgParam::text(supersedes),
             PgParam::text(bench), sha256.empty() ? PgParam::null() : PgParam::text(sha256),
             PgParam::bytes("forged")});
    }

    static PgCluster* cluster;
    TempDir home;
    Outbox outbox{home.path() + "/"};
};

PgCluster* StoreTest::cluster = nullptr;

// A run file of tool `tool` with one preload and two readings at 20 % and 100 % of 20 N.m (the
// second 10 % high), bound to `asset` when one is given; ended, with its result.
std::string runFileOf(TempDir& home, const std::string& name, const std::string& tool,
                      const std::string& asset = {}) {
    verify::RunPlan plan;
    plan.tool.id = tool;
    plan.tool.maximum = 20.0;
    plan.tool.unit = "N.m";
    plan.points = {20, 100};
    plan.readings = 1;
    plan.preloads = 1;
    std::string error;
    const std::string path = home.folder("Data/Verify/20261207") + name + ".txt";
    {
        auto file = verify::RunFile::create(
            path, plan, verify::Reference{"/dev/ttyS0", 1, "", "00ff", 100.0, 2, "P", "N.m"},
            1796700000, error);
        EXPECT_TRUE(file && file->append(1796700010, "preload 1 20.00", error) &&
                    file->append(1796700020, "reading 20 1 4.00 4.00 +0.0% conforms", error) &&
                    file->append(1796700030, "reading 100 1 20.00 22.00 -9.1% exceeds", error) &&
                    file->append(1796700040, "result does-not-conform", error))
            << error;
    }
    if (!asset.empty()) {
        // Where the header names no asset, or before its start.
        std::string text = readBytes(path);
        const size_t none = text.find("\nReference asset: \n");
        if (none != std::string::npos)
            text.erase(none + 1, std::string("Reference asset: \n").size());
        text.insert(text.find("\nStarted: ") + 1, "Reference asset: " + asset + "\n");
        writeBytes(path, text);
    }
    return path;
}

// A home register of tools and a reference, entered by the command-line tool; 4711 is entered
// twice, its second line its state.
void enterRegister(TempDir& home) {
    const QString soon = QDate::currentDate().addDays(10).toString(Qt::ISODate);
    const QStringList entries[] = {
        {"add-tool", "4711", "--class", "A", "--type", "II", "--min", "2", "--max", "20", "--unit",
         "N.m", "--interval-cycles", "3", "--last", "2026-01-01"},
        {"add-tool", "W-18", "--class", "B", "--type", "I", "--min", "1", "--max", "5", "--unit",
         "N.m"},
        {"add-reference", "R-1", "--range", "100", "--unit", "N.m", "--resolution", "0.01",
         "--uncertainty", "0.5", "--lowest", "2", "--due", soon},
        {"add-tool", "4711", "--class", "A", "--type", "II", "--min", "2", "--max", "20", "--unit",
         "N.m", "--interval-cycles", "3", "--last", "2026-12-01"}};
    for (QStringList entry : entries) {
        const CliRun entered = runCli(QStringList{"register"} << entry << "--home" << home.qPath());
        ASSERT_EQ(entered.exitCode, 0) << entered.err.toStdString();
    }
}

TEST(StoreAddressTest, PasswordsAreRefusedAndSayWhereTheyBelong) {
    struct Case {
        const char* given;
        bool refused;
    } cases[] = {
        {"postgresql://db.lab/results?sslmode=verify-full", false},
        {"postgresql://bench@db.lab/results", false},
        {"results", false},  // a service name
        {"host=db.lab dbname=results", false},
        {"postgresql://bench:secret@db.lab/results", true},
        {"postgresql://db.lab/results?password=secret", true},
        {"host=db.lab password=secret", true},
        {"postgresql://db.lab/results?nosuchkey=1", true},
    };
    for (const Case& c : cases) {
        const StoreAddress address = storeAddress(c.given);
        EXPECT_EQ(address.configured(), !c.refused) << c.given;
        if (std::string(c.given).find("secret") != std::string::npos) {
            EXPECT_NE(address.result.text.find("~/.pgpass"), std::string::npos) << c.given;
            EXPECT_NE(address.result.text.find("PGPASSFILE"), std::string::npos) << c.given;
        }
    }
    // An address that cannot be read is not echoed when it may hold a password.
    for (const char* malformed :
         {"host=db password='hunter2", "postgresql://u:hunter2@db/r?x=%zz"}) {
        const StoreAddress address = storeAddress(malformed);
        EXPECT_FALSE(address.configured()) << malformed;
        EXPECT_EQ(address.result.text.find("hunter2"), std::string::npos) << address.result.text;
    }
    EXPECT_NE(storeAddress("host=db port='5432").result.text.find("host=db"), std::string::npos);
}

// A test stored under the first version stays when the second is applied over it; a database
// newer than the program is left alone.
TEST_F(StoreTest, SchemaMigratesFromEmptyAndFromThePreviousVersion) {
    const std::string db = database(1);
    PgConnection connection(cluster->uri(db));
    EXPECT_FALSE(connection.exec("SELECT 1 FROM vornex_runs").ok());
    ASSERT_TRUE(sendTest(connection, "00000000-0000-4000-8000-000000000001",
                         closedTest("old", "00000000-0000-4000-8000-000000000001"))
                    .sent());
    const Migration second = migrateSchema(connection, 2);
    EXPECT_EQ(second.result.text, "");
    EXPECT_EQ(second.from, 1);
    EXPECT_EQ(second.to, 2);
    EXPECT_EQ(count(db, "vornex_tests"), 1);
    EXPECT_EQ(count(db, "vornex_runs"), 0);
    EXPECT_EQ(migrateSchema(connection, 2).from, 2);
    ASSERT_TRUE(connection.exec("INSERT INTO vornex_schema (version) VALUES (99)").ok());
    EXPECT_EQ(migrateSchema(connection).result.kind, StoreResultKind::Refused);
    EXPECT_EQ(count(db, "vornex_schema"), 3);
}

TEST_F(StoreTest, TheBenchRoleOnlyInsertsAndTheReaderOnlySelects) {
    const std::string db = database();
    PgConnection admin(cluster->uri(db));
    for (const char* role : {"CREATE ROLE bench_a LOGIN IN ROLE vornex_bench",
                             "CREATE ROLE reader_a LOGIN IN ROLE vornex_reader",
                             "INSERT INTO vornex_bench_logins VALUES ('bench_a', 'bench-a')"})
        admin.exec(role);
    PgConnection bench(cluster->uri(db, "bench_a"));
    PgConnection reader(cluster->uri(db, "reader_a"));
    const std::string id = "00000000-0000-4000-8000-000000000002";
    const Sending refused = sendTest(reader, id, closedTest("t", id));
    EXPECT_FALSE(refused.sent());
    EXPECT_EQ(refused.result.kind, StoreResultKind::Refused);
    EXPECT_EQ(refused.result.sqlState, "42501");
    ASSERT_TRUE(sendTest(bench, id, closedTest("t", id)).sent());
    EXPECT_EQ(sendTest(bench, id, closedTest("t", id)).outcome, Sending::Outcome::AlreadyStored);
    for (const char* denied :
         {"UPDATE vornex_tests SET result = 'pass'", "DELETE FROM vornex_tests",
          "DELETE FROM vornex_test_events", "UPDATE vornex_test_instruments SET name = ''",
          "SELECT count(*) FROM vornex_tests", "TRUNCATE vornex_tests"})
        EXPECT_EQ(bench.exec(denied).sqlState(), "42501") << denied;
    EXPECT_TRUE(reader.exec("SELECT count(*) FROM vornex_test_events").ok());
    EXPECT_EQ(reader.exec("DELETE FROM vornex_tests").sqlState(), "42501");
    EXPECT_EQ(count(db, "vornex_tests"), 1);
}

// The item stays in the outbox until the commit is acknowledged: sent again after a crash
// between the two, it is stored once.
TEST_F(StoreTest, AnItemSentAgainAfterACrashIsStoredOnce) {
    const std::string db = database();
    const std::string path = closedTest("old-companion", "");
    ASSERT_EQ(outbox.queueTest(path, "bench-a").text, "");
    const std::vector<OutboxItem> items = outbox.items();
    ASSERT_EQ(items.size(), 1u);
    PgConnection connection(cluster->uri(db));
    ASSERT_TRUE(sendTest(connection, items[0].uuid, path).sent());
    const DrainPass pass = drainOutbox(outbox, cluster->uri(db));
    EXPECT_EQ(pass.sent, 1u);
    EXPECT_EQ(outbox.count(), 0u);
    EXPECT_EQ(count(db, "vornex_tests"), 1);
    EXPECT_EQ(count(db, "vornex_test_events"), 1);
}

TEST_F(StoreTest, StoreGetGivesTestsAndRunsBackByteForByte) {
    const std::string db = database();
    const std::string test = closedTest("pull", "00000000-0000-4000-8000-000000000003");
    verify::RunPlan plan;
    plan.tool.id = "4711";
    plan.tool.maximum = 20.0;
    plan.tool.unit = "N.m";
    plan.points = {20, 100};
    std::string error;
    const std::string run = home.file("run.txt");
    auto file = verify::RunFile::create(
        run, plan, verify::Reference{"/dev/ttyS0", 1, "", "00ff", 100.0, 2, "P", "N.m"}, 1796700000,
        error);
    ASSERT_TRUE(file && file->append(1796700010, "preload 1 20.00", error)) << error;
    std::string written = readBytes(test);
    ASSERT_TRUE(outbox.queueTest(test, "bench-a") && outbox.queueRun(run, "bench-a"));
    const QString uri = QString::fromStdString(cluster->uri(db));
    EXPECT_EQ(runCli({"sync", "--once", "--home", home.qPath(), "--uri", uri}).exitCode, 0);
    const QStringList found = runCli({"store", "find", "--tool", "4711", "--uri", uri}).outLines();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].section(QLatin1Char(' '), 1).toStdString(),
              "2026-12-07T10:00:00 bench-a 4711 test low");
    EXPECT_TRUE(found[1].endsWith(" bench-a 4711 run abandoned"));
    EXPECT_EQ(runCli({"store", "find", "--verdict", "low", "--uri", uri}).outLines(),
              found.mid(0, 1));
    EXPECT_EQ(runCli({"store", "find", "--verdict", "high", "--uri", uri}).out, "");
    for (const auto& [uuid, original] : {std::pair(found[0].section(' ', 0, 0), test),
                                         std::pair(found[1].section(' ', 0, 0), run)}) {
        const QString out = home.qFile(uuid + ".pdat");
        EXPECT_EQ(runCli({"store", "get", uuid, "--out", out, "--uri", uri}).exitCode, 0);
        EXPECT_EQ(readBytes(out.toStdString()), readBytes(original));
    }
    // Neither a file that is there nor the home folder's Data/, reached through a link, is written.
    const std::string taken = home.file(found[1].section(' ', 0, 0).toStdString() + ".pdat");
    std::filesystem::create_symlink(std::filesystem::path(test).parent_path(), home.file("link"));
    const std::string throughLink = home.file("link/fetched.pdat");
    for (const std::string& out : {taken, throughLink}) {
        const CliRun refused =
            runCli({"store", "get", found[0].section(' ', 0, 0), "--out",
                    QString::fromStdString(out), "--home", home.qPath(), "--uri", uri});
        EXPECT_EQ(refused.exitCode, 2) << out;
        EXPECT_FALSE(refused.err.isEmpty()) << out;
    }
    EXPECT_EQ(readBytes(taken), readBytes(run));
    EXPECT_FALSE(std::filesystem::exists(throughLink) ||
                 std::filesystem::exists(companionPath(throughLink)));
    EXPECT_EQ(
        readBytes(companionPath(home.file(found[0].section(' ', 0, 0).toStdString() + ".pdat"))),
        readBytes(companionPath(test)));
    // The run goes on after it was sent: its new row supersedes the first, which is found no more.
    ASSERT_TRUE(file->append(1796700020, "preload 2 20.00", error) &&
                outbox.queueRun(run, "bench-a"));
    EXPECT_EQ(runCli({"sync", "--once", "--home", home.qPath(), "--uri", uri}).exitCode, 0);
    const QStringList later = runCli({"store", "find", "--tool", "4711", "--uri", uri}).outLines();
    ASSERT_EQ(later.size(), 2);
    EXPECT_NE(later[1].section(' ', 0, 0), found[1].section(' ', 0, 0));
    EXPECT_EQ(count(db, "vornex_runs"), 2);
}

TEST_F(StoreTest, SyncSaysWhyTheServerCannotBeReached) {
    ASSERT_TRUE(outbox.queueTest(closedTest("t", "00000000-0000-4000-8000-000000000004"), "b"));
    const CliRun run = runCli({"sync", "--once", "--home", home.qPath(), "--uri",
                               QString::fromStdString("postgresql:///x?host=" + home.path())});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "store: 1 waiting\n");
    EXPECT_TRUE(run.err.contains("cannot be reached")) << run.err.toStdString();
    EXPECT_EQ(runCli({"store", "init", "--uri", "postgresql://u:pw@localhost/x"}).exitCode, 2);
}

// Tests closed while the server is down wait in the outbox and reach it once it is back.
TEST_F(StoreTest, TheSenderDeliversWhatWaitedWhileTheServerWasDown) {
    const std::string db = database();
    std::atomic<size_t> waiting{99};
    std::atomic<bool> failed{false};
    OutboxSender sender(outbox, cluster->uri(db), [&](const OutboxStatus& status) {
        waiting = status.waiting;
        failed = failed || !status.lastFailure;
    });
    ASSERT_TRUE(waitUntil([&] { return waiting == 0; }));
    cluster->stop();
    for (const char* id :
         {"00000000-0000-4000-8000-000000000005", "00000000-0000-4000-8000-000000000006"}) {
        ASSERT_TRUE(outbox.queueTest(closedTest(id, id), "bench-a"));
        sender.wake();
    }
    EXPECT_TRUE(waitUntil([&] { return failed && waiting == 2; }));
    cluster->start();
    EXPECT_TRUE(waitUntil([&] { return waiting == 0; }));
    EXPECT_EQ(count(db, "vornex_tests"), 2);
}

// A test the window closes reaches the store, as its status bar tells; the browser's Store tab
// finds it and opens a copy of what the store holds, and after a reviewer amends and signs it,
// finds the amendment and shows under the list, in the window's language, why it was amended and
// who signed.
TEST_F(StoreTest, TheBrowsersStoreTabOpensWhatTheWindowSent) {
    const std::string db = database();
    writeBytes(home.file("config.ini"), "[Store]\nUri=" + cluster->uri(db) + "\n");
    BenchStore bench(home.qPath() + "/", home.qFile("config.ini"));
    StoreStatusLabel label(bench);
    const std::string test = closedTest("pull", "00000000-0000-4000-8000-000000000007");
    bench.testClosed(test);
    EXPECT_TRUE(waitUntil([&] { return label.text() == "store: up to date"; }))
        << label.text().toStdString();
    // Tool 4711's one row opened in `language`: the review the tab shows, its result checked first.
    const auto opened = [&](const QString& language, const QString& result) {
        CDlgSelData dialog(language, home.qPath() + "/Data/", false, false);
        dialog.addStoreTab(cluster->uri(db), home.qPath() + "/Store/");
        dialog.show();
        dialog.findChild<QTabWidget*>("tabs")->setCurrentIndex(1);
        QTest::keyClicks(dialog.findChild<QLineEdit*>("storeTool"), "4711");
        QTest::mouseClick(dialog.findChild<QPushButton*>("storeSearch"), Qt::LeftButton);
        const auto* found = dialog.findChild<QTableWidget*>("storeFound");
        waitUntil([&] { return found->rowCount() > 0; });
        EXPECT_EQ(found->rowCount(), 1);
        if (found->rowCount() != 1)
            return QString();
        EXPECT_EQ(found->item(0, 6)->text(), result);
        // The chosen row's review is shown before it is opened.
        const auto* notes = dialog.findChild<QPlainTextEdit*>("storeRecordNotes");
        EXPECT_TRUE(waitUntil([&] { return !notes->toPlainText().isEmpty(); }));
        const QString review = notes->toPlainText();
        QTest::mouseClick(dialog.findChild<QPushButton*>("storeOpen"), Qt::LeftButton);
        waitUntil([&] { return dialog.result() == QDialog::Accepted; });
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(readBytes(dialog.filePath().toStdString()), readBytes(test));
        EXPECT_EQ(std::filesystem::exists(dialog.filePath().toStdString() + ".review.tsv"),
                  review.contains(QLatin1String("rev")));
        return review;
    };
    EXPECT_EQ(opened(QString(), "low"), "No amendments and no signatures.");

    makeLogins(db);
    const QString uuid = QStringLiteral("00000000-0000-4000-8000-000000000007");
    const CliRun amended = cli(
        db,
        {"store", "amend", uuid, "--field", "operator", "--value", "Bo", "--reason", "misspelt"},
        "rev");
    ASSERT_EQ(amended.exitCode, 0) << amended.err.toStdString();
    const QString newer = amended.out.section(' ', 3).trimmed();
    const CliRun reviewed = cli(db, {"store", "sign", newer, "--meaning", "reviewed"}, "rev");
    ASSERT_EQ(reviewed.exitCode, 0) << reviewed.err.toStdString();
    const QStringList notes =
        opened(QStringLiteral(VORNEX_LANG_DIR "/zh_CN.ini"), "偏低（已更正）").split('\n');
    ASSERT_EQ(notes.size(), 2) << notes.join('\n').toStdString();
    EXPECT_TRUE(notes[0].startsWith(
        "对 " + uuid + " 的第 1 次更正：操作员 “” -> “Bo”（misspelt），更正人 rev，时间 20"))
        << notes[0].toStdString();
    EXPECT_TRUE(notes[1].startsWith("审核人 rev，20")) << notes[1].toStdString();
    EXPECT_TRUE(notes[1].endsWith(QChar(0x2026) + QStringLiteral("）")));
}

// Outbox files that cannot be read are named, left where they are and counted as waiting, by sync
// and in the window; a copy of an item under another name is the same test, stored once.
TEST_F(StoreTest, DamagedItemsAreNamedKeptAndWaitAndACopyIsStoredOnce) {
    const std::string db = database();
    std::vector<std::string> files;
    for (const char* id :
         {"00000000-0000-4000-8000-000000000008", "00000000-0000-4000-8000-000000000009",
          "00000000-0000-4000-8000-00000000000a", "00000000-0000-4000-8000-00000000000b"}) {
        ASSERT_EQ(outbox.queueTest(closedTest(id, id), "bench-a").text, "");
        files.push_back(outbox.folder() + id + ".item");
    }
    writeBytes(outbox.folder() + "00000000-0000-4000-8000-0000000000ff.item", readBytes(files[0]));
    const std::string whole = readBytes(files[1]);
    writeBytes(files[1], whole.substr(0, whole.size() / 2));
    writeBytes(files[2], "");
    std::string garbled = readBytes(files[3]);
    garbled.replace(garbled.find("Kind=test"), 9, "Kind=tesr");
    writeBytes(files[3], garbled);
    const CliRun run = runCli({"sync", "--once", "--home", home.qPath(), "--uri",
                               QString::fromStdString(cluster->uri(db))});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "sent 2\nstore: 3 waiting\n");
    const std::pair<std::string, const char*> said[] = {
        {files[1], " is cut short"},
        {files[2], " is empty"},
        {files[3], " is of no known kind (\"tesr\")"}};
    for (const auto& [file, what] : said) {
        EXPECT_TRUE(run.err.contains(QString::fromStdString(file + what))) << run.err.toStdString();
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
    }
    EXPECT_EQ(count(db, "vornex_tests"), 1);
    writeBytes(home.file("config.ini"), "[Store]\nUri=" + cluster->uri(db) + "\n");
    BenchStore bench(home.qPath() + "/", home.qFile("config.ini"));
    StoreStatusLabel label(bench);
    EXPECT_TRUE(label.toolTip().startsWith("store: 3 waiting — 3 unreadable in " +
                                           QString::fromStdString(home.path()) + "/Outbox"))
        << label.toolTip().toStdString();
    for (const auto& [file, what] : said) {
        const QString name = QFileInfo(QString::fromStdString(file)).fileName();
        EXPECT_TRUE(label.toolTip().contains(name + what)) << label.toolTip().toStdString();
    }
    EXPECT_TRUE(label.styleSheet().contains("red"));
}

// A statement the server holds (its table locked by another session) holds neither sync, which a
// signal ends, nor the window, whose end cancels it; the server stops waiting too, and the test
// stays queued. Each side gets a bounded wait, after which the lock goes so that the case ends.
TEST_F(StoreTest, ASignalOrTheWindowsEndCancelsAStatementTheServerHolds) {
    const std::string db = database();
    const char* id = "00000000-0000-4000-8000-00000000000c";
    ASSERT_EQ(outbox.queueTest(closedTest(id, id), "bench-a").text, "");
    PgConnection locker(cluster->uri(db));
    ASSERT_TRUE(locker.exec("BEGIN").ok());
    ASSERT_TRUE(locker.exec("LOCK TABLE vornex_tests IN ACCESS EXCLUSIVE MODE").ok());
    PgConnection watcher(cluster->uri(db));
    const auto blocked = [&] {
        const PgResult waiting = watcher.exec(
            "SELECT count(*) FROM pg_stat_activity WHERE application_name = 'vornex' AND "
            "wait_event_type = 'Lock'");
        return waiting.ok() && waiting.value(0, 0) != "0";
    };

    CliProcess sync(
        {"sync", "--home", home.qPath(), "--uri", QString::fromStdString(cluster->uri(db))});
    ASSERT_TRUE(waitUntil(blocked));
    ::kill(static_cast<pid_t>(sync.process.processId()), SIGTERM);
    const bool ended = sync.process.waitForFinished(10000);
    if (!ended)
        locker.exec("ROLLBACK");
    ASSERT_TRUE(ended) << "sync waited for the lock after SIGTERM";
    EXPECT_EQ(sync.process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(sync.process.exitCode(), 2);
    EXPECT_EQ(sync.process.readAllStandardOutput(), "store: 1 waiting\n");
    EXPECT_TRUE(waitUntil([&] { return !blocked(); }));

    writeBytes(home.file("config.ini"), "[Store]\nUri=" + cluster->uri(db) + "\n");
    auto bench = std::make_unique<BenchStore>(home.qPath() + "/", home.qFile("config.ini"));
    ASSERT_TRUE(waitUntil(blocked));
    std::promise<void> gone;
    bool released = false;
    std::thread deadline([&, left = gone.get_future()] {
        if (left.wait_for(std::chrono::seconds(10)) == std::future_status::timeout) {
            released = true;
            locker.exec("ROLLBACK");
        }
    });
    bench.reset();
    gone.set_value();
    deadline.join();
    EXPECT_FALSE(released) << "the window's sender waited for the lock";
    EXPECT_TRUE(waitUntil([&] { return !blocked(); }));
    locker.exec("ROLLBACK");
    EXPECT_EQ(outbox.count(), 1u);
    EXPECT_EQ(count(db, "vornex_tests"), 0);

    // Statements are bounded unless the address bounds them otherwise.
    for (const auto& [address, limit] :
         {std::pair(cluster->uri(db), "1min"),
          std::pair(cluster->uri(db) + "&options=-c%20statement_timeout%3D5s", "5s")}) {
        PgConnection connection(address);
        const StoreResult limited = connection.limitStatements(kStatementSeconds);
        ASSERT_TRUE(limited) << limited.text;
        EXPECT_EQ(connection.exec("SHOW statement_timeout").value(0, 0), limit) << address;
    }
}

const std::string kS1Test = "00000000-0000-4000-8000-0000000000a1";

// The forged row that was seen, and each of its faults alone, are refused; the login is the
// server's word; a refused item stays queued with the server's code and holds up no other.
TEST_F(StoreTest, ALoginSendsOnlyItsOwnBenchsRowsWithTheirFilesHashes) {
    const std::string db = database();
    makeLogins(db);
    PgConnection s2(cluster->uri(db, "s2"));
    PgConnection stray(cluster->uri(db, "stray"));
    ASSERT_TRUE(outbox.queueTest(closedTest("genuine", kS1Test, "Bench-S1"), "Bench-S1"));
    ASSERT_EQ(drainOutbox(outbox, cluster->uri(db, "s1")).sent, 1u);
    const std::tuple<PgConnection&, const char*, std::string, std::string, std::string> refused[] =
        {{s2, "Bench-S1", kS1Test, "deadbeef", ""},
         {s2, "Bench-S2", "", "deadbeef", "is not its file's"},
         {s2, "Bench-S1", "", "", "login s2 sends for bench \"Bench-S2\" only"},
         {s2, "Bench-S2", kS1Test, "", "cannot supersede " + kS1Test + " of bench \"Bench-S1\""},
         {stray, "Bench-S3", "", "",
          "login stray is bound to no bench; the administrator binds "
          "it with \"vornex-cli store bench add BENCH --login stray\""}};
    for (const auto& [login, bench, supersedes, sha256, said] : refused) {
        const PgResult result =
            insertRow(login, "00000000-0000-4000-8000-0000000000b1", bench, supersedes, sha256);
        EXPECT_NE(result.error().find(said), std::string::npos) << result.error();
        EXPECT_EQ(result.sqlState(), sha256.empty() ? "42501" : "23514") << result.error();
    }
    EXPECT_EQ(s2.exec("INSERT INTO vornex_test_events VALUES ($1, 1, 9, 0, 1, 0, 1, true, '')",
                      {PgParam::text(kS1Test)})
                  .sqlState(),
              "42501");
    EXPECT_EQ(s2.exec("DELETE FROM vornex_audit").sqlState(), "42501");
    ASSERT_TRUE(insertRow(s2, "00000000-0000-4000-8000-0000000000b2", "Bench-S2", "").ok());
    PgConnection admin(cluster->uri(db));
    EXPECT_EQ(
        admin.exec("SELECT string_agg(inserted_by, ',' ORDER BY id) FROM vornex_tests").value(0, 0),
        "s1,s2");
    const CliRun found = cli(db, {"store", "find", "--bench", "Bench-S1"}, "quality");
    EXPECT_EQ(found.out.toStdString(), kS1Test + " 2026-12-07T10:00:00 Bench-S1 4711 test low\n");
    EXPECT_EQ(cli(db, {"store", "bench", "add", "Bench-S9", "--login", "s1"}).exitCode, 2);

    ASSERT_TRUE(outbox.queueTest(
        closedTest("theirs", "00000000-0000-4000-8000-0000000000c1", "Bench-S1"), "Bench-S1"));
    ASSERT_TRUE(outbox.queueTest(
        closedTest("ours", "00000000-0000-4000-8000-0000000000c2", "Bench-S2"), "Bench-S2"));
    const DrainPass pass = drainOutbox(outbox, cluster->uri(db, "s2"));
    EXPECT_EQ(pass.sent, 1u);
    EXPECT_EQ(pass.result.sqlState, "42501");
    EXPECT_NE(pass.result.text.find("login s2 sends for bench"), std::string::npos);
    ASSERT_EQ(outbox.items().size(), 1u);
    EXPECT_EQ(outbox.items()[0].uuid, "00000000-0000-4000-8000-0000000000c1");
}

// Store init takes a version-2 store to this one with its rows, which enter the trail; benches
// sending at once keep one chain; a row a superuser changes afterwards, or a trail row, is found.
TEST_F(StoreTest, TheAuditTrailCoversOldAndNewRowsAndFindsAChangedOne) {
    const std::string db = database(2);
    {
        // A pass of another bench superseding S1's result, as version 2 took it.
        PgConnection admin(cluster->uri(db));
        ASSERT_TRUE(sendTest(admin, kS1Test, closedTest("old", kS1Test, "Bench-S1")).sent());
        ASSERT_TRUE(admin
                        .exec("INSERT INTO vornex_tests SELECT gen_random_uuid(), id, 'Bench-S2', "
                              "operator, tool, tool_description, note, version, name, started, "
                              "ended, 'pass', 1, 0, 0, 0, sha256, file, companion, stored + "
                              "interval '1 s' FROM vornex_tests")
                        .ok());
    }
    const CliRun init = cli(db, {"store", "init"});
    EXPECT_EQ(init.out.toStdString(), "schema version 6, was 2\n") << init.err.toStdString();
    EXPECT_TRUE(
        cli(db, {"store", "find", "--tool", "4711"}).out.contains(" Bench-S1 4711 test low\n"));
    makeLogins(db);
    std::vector<std::thread> benches;
    for (const std::string b : {"1", "2"}) {
        benches.emplace_back([this, db, b] {
            PgConnection connection(cluster->uri(db, "s" + b));
            for (const std::string& id : {"d" + b + "0", "d" + b + "1", "d" + b + "2"})
                EXPECT_TRUE(sendTest(connection, kS1Test.substr(0, 33) + id,
                                     closedTest(id, kS1Test.substr(0, 33) + id, "Bench-S" + b))
                                .sent());
        });
    }
    for (std::thread& bench : benches)
        bench.join();
    EXPECT_EQ(count(db, "vornex_tests"), 8);
    EXPECT_EQ(cli(db, {"store", "audit", "verify"}, "quality").out.toStdString(),
              "audit " + std::to_string(count(db, "vornex_audit")) + " rows, chain intact\n");
    const QStringList trail =
        cli(db, {"store", "audit", "list", "--record", QString::fromStdString(kS1Test).toUpper()})
            .outLines();
    ASSERT_EQ(trail.size(), 3);  // the test, its instrument and its event
    EXPECT_TRUE(trail[0].endsWith(" vornex_admin existing vornex_tests " +
                                  QString::fromStdString(kS1Test)));
    PgConnection admin(cluster->uri(db));
    ASSERT_TRUE(
        admin
            .exec("UPDATE vornex_tests SET result = 'pass' WHERE id = $1", {PgParam::text(kS1Test)})
            .ok());
    const CliRun changed = cli(db, {"store", "audit", "verify"});
    EXPECT_EQ(changed.exitCode, 3);
    EXPECT_EQ(changed.out.toStdString(), "audit broken at row 1: vornex_tests " + kS1Test +
                                             " is no longer the row that was inserted\n");
    ASSERT_TRUE(admin
                    .exec("UPDATE vornex_tests SET result = 'low' WHERE result = 'pass' AND bench "
                          "= 'Bench-S1'")
                    .ok());
    ASSERT_TRUE(admin.exec("UPDATE vornex_audit SET login = 's2' WHERE id = 5").ok());
    EXPECT_EQ(cli(db, {"store", "audit", "verify"}).out.toStdString(),
              "audit broken at row 5: its fields do not give its hash (the trail row was "
              "changed)\n");
    ASSERT_TRUE(admin.exec("DELETE FROM vornex_audit WHERE id = 5").ok());
    EXPECT_EQ(cli(db, {"store", "audit", "verify"}).out.toStdString(),
              "audit broken at row 6: it does not follow row 4 (a row between them was removed "
              "or changed)\n");
}

// A version-3 store migrates with its rows; the bench's performed signature follows its test at
// the next sync, once; a reviewer alone amends a descriptive field (never a result) and signs as
// reviewed; both rows come back with what changed and why and who signed, and the trail holds.
TEST_F(StoreTest, AReviewerAmendsAndSignsStoredRecordsAndTheTrailCoversIt) {
    const std::string db = database(3);
    makeLogins(db);
    const std::string path = closedTest("amended", kS1Test, "Bench-S1");
    ASSERT_TRUE(outbox.queueTest(path, "Bench-S1"));
    ASSERT_EQ(cli(db, {"sync", "--once", "--home", home.qPath()}, "s1").exitCode, 0);
    EXPECT_EQ(cli(db, {"store", "init"}).out, "schema version 6, was 3\n");
    EXPECT_EQ(count(db, "vornex_tests"), 1);
    const CliRun performed = runCli({"sign", QString::fromStdString(path), "--meaning", "performed",
                                     "--name", "Ann", "--home", home.qPath()});
    ASSERT_EQ(performed.exitCode, 0) << performed.err.toStdString();
    const QString sha = performed.out.section(' ', 1, 1),
                  at = performed.out.section(' ', 4).trimmed();
    // A review signed at the bench goes with the rest; the server takes it from a reviewer only.
    ASSERT_EQ(runCli({"sign", QString::fromStdString(path), "--meaning", "approved", "--name", "Cy",
                      "--home", home.qPath()})
                  .exitCode,
              0);
    for (int pass = 0; pass < 2; ++pass) {
        const CliRun synced = cli(db, {"sync", "--once", "--home", home.qPath()}, "s1");
        EXPECT_EQ(synced.out, "store: up to date\n") << synced.err.toStdString();
        EXPECT_TRUE(synced.err.contains("only a reviewer signs as approved"))
            << synced.err.toStdString();
    }
    EXPECT_EQ(count(db, "vornex_signatures"), 1);
    // The reviewer's sync is refused the bench's performed line, not the approval.
    EXPECT_FALSE(
        cli(db, {"sync", "--once", "--home", home.qPath()}, "rev").err.contains("approved"));
    EXPECT_EQ(count(db, "vornex_signatures"), 2);

    const QString uuid = QString::fromStdString(kS1Test);
    const auto amend = [&](const char* field, const std::string& login) {
        return cli(
            db, {"store", "amend", uuid, "--field", field, "--value", "Bo", "--reason", "misspelt"},
            login);
    };
    const std::pair<CliRun, const char*> refused[] = {
        {amend("operator", "s1"), "login s1 is not a reviewer"},
        {amend("result", "rev"), "result cannot be amended"},
        {cli(db, {"store", "sign", uuid, "--meaning", "reviewed"}, "s1"),
         "login s1 is not a reviewer (vornex_reviewer); only a reviewer signs as reviewed"}};
    for (const auto& [run, said] : refused) {
        EXPECT_EQ(run.exitCode, 2);
        EXPECT_TRUE(run.err.contains(QLatin1String(said))) << run.err.toStdString();
    }
    const CliRun amended = amend("operator", "rev");
    ASSERT_TRUE(amended.out.startsWith("amended " + uuid + " as ")) << amended.err.toStdString();
    const QString newer = amended.out.section(' ', 3).trimmed();
    const CliRun reviewed = cli(db, {"store", "sign", newer, "--meaning", "reviewed"}, "rev");
    EXPECT_TRUE(reviewed.out.startsWith("signed " + sha + " reviewed rev "))
        << reviewed.err.toStdString();
    EXPECT_EQ(cli(db, {"store", "find", "--operator", "Bo"}, "quality").out,
              newer + " 2026-12-07T10:00:00 Bench-S1 4711 test low amended\n");
    const auto printed = [](const QString& iso) {
        return iso.left(10) + ' ' + iso.mid(11, 5) + ' ' + iso.right(6);
    };
    TempDir fetched;
    for (const QString& id : {uuid, newer}) {
        const QString out = fetched.qPath() + "/" + id + ".pdat";
        const QStringList got = cli(db, {"store", "get", id, "--out", out}, "quality").outLines();
        ASSERT_EQ(got.size(), 5);
        EXPECT_EQ(got[0], "test " + out);
        EXPECT_TRUE(got[1].startsWith("Amendment 1 to " + uuid +
                                      ": operator \"\" -> \"Bo\" "
                                      "(misspelt) by rev at 20"))
            << got[1].toStdString();
        EXPECT_EQ(got[2], "Performed by Ann, " + printed(at) + " (SHA-256 " + sha.left(16) +
                              QChar(0x2026) + ")");
        EXPECT_TRUE(got[3].startsWith("Approved by Cy, "));
        EXPECT_EQ(got[4], "Reviewed by rev, " + printed(reviewed.out.section(' ', 4).trimmed()) +
                              " (SHA-256 " + sha.left(16) + QChar(0x2026) + ")");
    }
    // The copy's report is the amendment's, with what changed and every signature of the store.
    const QString copy = fetched.qPath() + "/" + newer + ".pdat";
    EXPECT_EQ(cli(db, {"store", "get", newer, "--out", copy}, "quality").exitCode, 2);
    const QString pdf = fetched.qPath() + "/amended.pdf";
    ASSERT_EQ(runCli({"report", copy, "--pdf", pdf, "--home", home.qPath()}).exitCode, 0);
    const QString printedPdf = test::pdfText(pdf.toStdString()).simplified();
    EXPECT_TRUE(printedPdf.contains(QRegularExpression("Amendment 1 to \\S+-20\\d\\d-000001")));
    for (const QString& said :
         {QStringLiteral("Operator: Bo"),
          QStringLiteral("Amendment 1, Operator: \"\" changed to \"Bo\" by rev, 20"),
          QStringLiteral("Reason: misspelt"), QStringLiteral("Approved by Cy"),
          QStringLiteral("Reviewed by rev")})
        EXPECT_TRUE(printedPdf.contains(said)) << said.toStdString() << "\n"
                                               << printedPdf.toStdString();
    EXPECT_EQ(cli(db, {"store", "audit", "verify"}, "quality").out.toStdString(),
              "audit " + std::to_string(count(db, "vornex_audit")) + " rows, chain intact\n");
}

// The window's sender, like sync, sends the bench's performed signature once its test is stored.
TEST_F(StoreTest, TheSendersPassTakesTheBenchsSignaturesAlong) {
    const std::string db = database();
    makeLogins(db);
    const std::string path = closedTest("signed", kS1Test, "Bench-S1");
    ASSERT_EQ(runCli({"sign", QString::fromStdString(path), "--meaning", "performed", "--name",
                      "Ann", "--home", home.qPath()})
                  .exitCode,
              0);
    ASSERT_TRUE(outbox.queueTest(path, "Bench-S1"));
    std::atomic<size_t> waiting{99};
    OutboxSender sender(outbox, cluster->uri(db, "s1"),
                        [&](const OutboxStatus& status) { waiting = status.waiting; });
    EXPECT_TRUE(waitUntil([&] { return waiting == 0 && count(db, "vornex_signatures") == 1; }));
    EXPECT_EQ(count(db, "vornex_register_tools"), 0);
    enterRegister(home);
    sender.wake();
    EXPECT_TRUE(waitUntil([&] { return count(db, "vornex_register_tools") == 3; }));
}

// A version-4 store keeps every row into version 5 with its trail intact; the register's rows
// are the bench's own, vouched for by the server; a run's readings hold what the run counted.
TEST_F(StoreTest, Version5KeepsEveryRowAndVouchesForTheRegistersLines) {
    const std::string db = database(4);
    makeLogins(db);
    PgConnection admin(cluster->uri(db));
    ASSERT_TRUE(sendTest(admin, kS1Test, closedTest("old", kS1Test, "Bench-S1")).sent());
    ASSERT_TRUE(admin
                    .exec("INSERT INTO vornex_runs (id, bench, operator, tool, instrument, "
                          "identification, result, sha256, file) VALUES ($1, 'Bench-S1', 'op', "
                          "'4711', '', '', 'pass', encode(sha256('x'), 'hex'), 'x')",
                          {PgParam::text(kS1Test.substr(0, 35) + "b")})
                    .ok());
    ASSERT_TRUE(admin
                    .exec("INSERT INTO vornex_run_readings VALUES ($1, 1, 20.5)",
                          {PgParam::text(kS1Test.substr(0, 35) + "b")})
                    .ok());
    const Migration fifth = migrateSchema(admin, 5);
    EXPECT_EQ(fifth.result.text, "");
    EXPECT_EQ(fifth.from, 4);
    EXPECT_EQ(fifth.to, 5);
    for (const char* table : {"vornex_tests", "vornex_test_events", "vornex_runs",
                              "vornex_run_readings", "vornex_bench_logins"})
        EXPECT_EQ(count(db, table), 1 + (std::string(table) == "vornex_bench_logins")) << table;
    EXPECT_EQ(verifyAudit(admin).brokenAt, 0) << verifyAudit(admin).reason;

    const auto enter = [&](const std::string& login, const std::string& bench) {
        PgConnection connection(cluster->uri(db, login));
        return connection.check(connection.exec(
            "INSERT INTO vornex_register_tools (id, maker, model, serial, type, tool_class, "
            "maximum, unit, direction, interval_months, lead_days, status, description, bench, "
            "line, line_sha256, inserted_by) VALUES ('W-17', '', '', '', 'II', 'A', 20, 'N.m', "
            "'clockwise', 12, 30, 'in-service', '', $1, 1, 'ab', 'admin')",
            {PgParam::text(bench)}));
    };
    EXPECT_EQ(enter("s1", "").text, "");
    EXPECT_NE(enter("s1", "Bench-S2").text, "");
    EXPECT_NE(enter("quality", "Bench-S1").text, "");
    const PgResult stored = PgConnection(cluster->uri(db, "quality"))
                                .exec("SELECT bench, inserted_by FROM vornex_tools_now");
    ASSERT_EQ(stored.rows(), 1);
    EXPECT_EQ(stored.value(0, 0) + " " + stored.value(0, 1), "Bench-S1 s1");

    const std::string run = runFileOf(home, "W-17-100000", "W-17");
    ASSERT_TRUE(sendRun(admin, kS1Test.substr(0, 35) + "c", run, "Bench-S1", "").sent());
    const PgResult readings = admin.exec(
        "SELECT concat_ws(' ', number, point, setting, round(deviation::numeric, 3), verdict, "
        "slip) FROM "
        "vornex_run_readings r JOIN vornex_runs u ON u.id = r.run_id WHERE u.tool = 'W-17' "
        "ORDER BY number");
    ASSERT_EQ(readings.rows(), 3);
    EXPECT_EQ(readings.value(0, 0), "1");
    EXPECT_EQ(readings.value(1, 0), "2 1 4 0.000 conforms f");
    EXPECT_EQ(readings.value(2, 0), "3 2 20 -9.091 exceeds f");
    EXPECT_EQ(verifyAudit(admin).brokenAt, 0) << verifyAudit(admin).reason;
}

// Version 6 gathers the pulls already stored and, at each commit, those of the instruments
// whose events it added, however many statements brought them and whether the settings came
// first; only the server writes them, and a gathered row changed behind its back is found.
TEST_F(StoreTest, Version6GathersEachInstrumentsPullsAndVerifyFindsThemChanged) {
    const std::string db = database(5);
    makeLogins(db);
    PgConnection admin(cluster->uri(db));
    ASSERT_TRUE(sendTest(admin, kS1Test, closedTest("old", kS1Test, "Bench-S1")).sent());
    EXPECT_EQ(migrateSchema(admin).to, 6);
    const auto gathered = [&admin](const std::string& test) {
        const PgResult rows = admin.exec(
            "SELECT string_agg(slave || ' ' || length(pulls), '; ' ORDER BY slave) "
            "FROM vornex_test_pulls WHERE test_id = $1",
            {PgParam::text(test)});
        return rows.ok() ? rows.value(0, 0) : rows.error();
    };
    EXPECT_EQ(gathered(kS1Test), "1 20");

    const std::string id = kS1Test.substr(0, 35) + "b";
    const std::string event =
        "INSERT INTO vornex_test_events VALUES ($1, $2, $3, $4, $4, $4, $5, "
        "$6, $7)";
    const auto add = [&](PgConnection& connection, const char* slave, const char* number,
                         const char* time, const char* peak, bool complete) {
        EXPECT_TRUE(connection
                        .exec(event, {PgParam::text(id), PgParam::text(slave),
                                      PgParam::text(number), PgParam::text(time),
                                      PgParam::text(peak), PgParam::text(complete ? "t" : "f"),
                                      PgParam::text(complete ? "pass" : "incomplete")})
                        .ok());
    };
    PgConnection s1(cluster->uri(db, "s1"));
    ASSERT_TRUE(s1.exec("BEGIN").ok());
    ASSERT_TRUE(s1.exec("INSERT INTO vornex_tests (id, bench, operator, tool, tool_description, "
                        "note, version, name, result, pass_count, low_count, high_count, "
                        "incomplete_count, sha256, file) VALUES ($1, 'Bench-S1', 'op', '4711', "
                        "'', '', '1', 'n', 'pass', 2, 0, 0, 1, encode(sha256('x'), 'hex'), 'x')",
                        {PgParam::text(id)})
                    .ok());
    add(s1, "1", "1", "1.5", "-20", true);
    add(s1, "1", "2", "6.5", "-21", true);
    add(s1, "2", "1", "2", "5", false);
    ASSERT_TRUE(s1.exec("INSERT INTO vornex_test_instruments VALUES ($1, 1, '', '', "
                        "'[{\"since\": 0, \"unit\": 0}, {\"since\": 5, \"unit\": 2}]', "
                        "'{}')",
                        {PgParam::text(id)})
                    .ok());
    EXPECT_EQ(gathered(id), "");
    ASSERT_TRUE(s1.exec("COMMIT").ok());
    EXPECT_EQ(gathered(id), "1 40; 2 0");
    add(admin, "1", "3", "9", "-22", true);
    EXPECT_EQ(gathered(id), "1 60; 2 0");
    // Charted in the newest pull's unit, each pull in the unit of its moment.
    const StoreAnswer<ToolHistory> history = toolHistory(admin, "4711");
    ASSERT_TRUE(history) << history.result.text;
    EXPECT_EQ(history.value.magnitudes, (std::vector<double>{21, 22}));
    EXPECT_EQ(history.value.unit, 2u);
    EXPECT_EQ(history.value.otherUnits, 2u);
    EXPECT_EQ(history.value.tests, 2u);
    EXPECT_EQ(verifyAudit(admin).brokenAt, 0) << verifyAudit(admin).reason;

    EXPECT_EQ(
        s1.exec("INSERT INTO vornex_test_pulls VALUES ($1, 3, '')", {PgParam::text(id)}).sqlState(),
        "42501");
    ASSERT_TRUE(admin
                    .exec("UPDATE vornex_test_pulls SET pulls = substring(pulls FOR 40) WHERE "
                          "test_id = $1 AND slave = 1",
                          {PgParam::text(id)})
                    .ok());
    const CliRun changed = cli(db, {"store", "audit", "verify"}, "quality");
    EXPECT_EQ(changed.exitCode, 3);
    const PgResult entry =
        admin.exec("SELECT id FROM vornex_audit WHERE table_name = 'vornex_tests' AND record = $1",
                   {PgParam::text(id)});
    ASSERT_EQ(entry.rows(), 1);
    EXPECT_EQ(changed.out.toStdString(), "audit broken at row " + entry.value(0, 0) +
                                             ": vornex_test_pulls " + id +
                                             "/1 are no longer the pulls its events give\n");
}

// Each pass of sync sends the home's register lines the store does not hold, and only those;
// the store's register and what it finds due read as the home's; a line refused is said.
TEST_F(StoreTest, SyncSendsTheHomesRegisterOnceAndTheStoreFindsDueWhatTheHomeDoes) {
    const std::string db = database();
    makeLogins(db);
    enterRegister(home);
    writeBytes(home.file("config.ini"), "[Setting]\nBench=Bench-S1\n");
    ASSERT_TRUE(outbox.queueTest(closedTest("used", kS1Test, "Bench-S1"), "Bench-S1"));
    long trail = 0;
    for (int pass = 0; pass < 2; ++pass) {
        const CliRun synced = cli(db, {"sync", "--once", "--home", home.qPath()}, "s1");
        EXPECT_EQ(synced.err.toStdString(), "");
        EXPECT_EQ(count(db, "vornex_register_tools"), 3);
        EXPECT_EQ(count(db, "vornex_register_references"), 1);
        if (pass == 1) {
            EXPECT_EQ(count(db, "vornex_audit"), trail);
        }
        trail = count(db, "vornex_audit");
    }
    const QString quality = QString::fromStdString(cluster->uri(db, "quality"));
    for (const QString& command : {QStringLiteral("list"), QStringLiteral("due")}) {
        const CliRun atHome = runCli({"register", command, "--home", home.qPath()});
        const CliRun stored =
            runCli({"register", command, "--home", home.qPath(), "--uri", quality});
        EXPECT_EQ(stored.out, atHome.out) << stored.err.toStdString();
        EXPECT_EQ(stored.exitCode, atHome.exitCode);
    }
    EXPECT_EQ(runCli({"register", "due", "--within", "400", "--uri", quality}).outLines(),
              QStringList({"due-soon tool 4711 - 1/3", "overdue tool W-18 - 0/5000",
                           "due-soon reference R-1 " +
                               QDate::currentDate().addDays(10).toString(Qt::ISODate) + " -"}));
    ASSERT_EQ(runCli({"register", "add-tool", "W-19", "--class", "A", "--type", "II", "--min", "1",
                      "--max", "5", "--unit", "N.m", "--home", home.qPath()})
                  .exitCode,
              0);
    const CliRun other = cli(db, {"sync", "--once", "--home", home.qPath()}, "s2");
    EXPECT_EQ(count(db, "vornex_register_tools"), 3);
    EXPECT_TRUE(
        other.err.contains("Register/Tools.tsv line 5 is refused: ERROR:  login s2 sends "
                           "for bench \"Bench-S2\" only, not for bench \"Bench-S1\""))
        << other.err.toStdString();
}

// What a tool touched since its last good verification, and a reference's runs, from the home's
// files; once sent, the same from the store, each listed once.
TEST_F(StoreTest, AnImpactListNamesTheTestsAndRunsMadeSinceTheLastGoodVerification) {
    const std::string db = database();
    makeLogins(db);
    enterRegister(home);
    writeBytes(home.file("config.ini"), "[Setting]\nBench=Bench-S1\n");
    const std::string test = closedTest("used", kS1Test, "Bench-S1");
    const std::string before = closedTest("before", kS1Test.substr(0, 35) + "d", "Bench-S1");
    Companion earlier = *readCompanion(companionPath(before)).companion;
    earlier.started = "2026-11-30 23:59:59";
    ASSERT_TRUE(writeCompanion(companionPath(before), earlier).ok());
    const std::string run = runFileOf(home, "4711-100000", "4711", "R-1");
    const std::string other = runFileOf(home, "W-18-100000", "W-18", "R-1");
    const std::string unbound = runFileOf(home, "W-18-110000", "W-18");
    const QString at = QString::fromStdString(verify::RunFile::timeText(1796700000));
    const auto impact = [&](const char* option, const char* id, const QString& uri = {}) {
        QStringList args{"register", "impact", option, id, "--home", home.qPath()};
        if (!uri.isEmpty())
            args << "--uri" << uri;
        const CliRun listed = runCli(args);
        EXPECT_EQ(listed.exitCode, 0) << listed.err.toStdString();
        return listed.outLines();
    };
    const QString path = QString::fromStdString(test), runPath = QString::fromStdString(run);
    EXPECT_EQ(impact("--tool", "4711"),
              QStringList({"test " + path + " Bench-S1 2026-12-07T10:00:00 - low",
                           "run " + runPath + " Bench-S1 " + at + " - fail"}));
    EXPECT_EQ(
        impact("--reference", "R-1"),
        QStringList({"run " + runPath + " Bench-S1 " + at + " - fail",
                     "run " + QString::fromStdString(other) + " Bench-S1 " + at + " - fail"}));

    ASSERT_TRUE(outbox.queueTest(test, "Bench-S1") && outbox.queueRun(run, "Bench-S1") &&
                outbox.queueRun(other, "Bench-S1") && outbox.queueRun(unbound, "Bench-S1"));
    ASSERT_EQ(cli(db, {"sync", "--once", "--home", home.qPath()}, "s1").exitCode, 0);
    const QString quality = QString::fromStdString(cluster->uri(db, "quality"));
    const QStringList stored = impact("--tool", "4711", quality);
    ASSERT_EQ(stored.size(), 2);
    EXPECT_EQ(stored[0],
              "test " + QString::fromStdString(kS1Test) + " Bench-S1 2026-12-07T10:00:00 - low");
    EXPECT_TRUE(stored[1].startsWith("run ") && !stored[1].contains(runPath) &&
                stored[1].endsWith(" Bench-S1 " + at + " - fail"))
        << stored[1].toStdString();
    // The test before the last good verification is stored too, and still not listed.
    ASSERT_TRUE(outbox.queueTest(before, "Bench-S1"));
    ASSERT_EQ(cli(db, {"sync", "--once", "--home", home.qPath()}, "s1").exitCode, 0);
    EXPECT_EQ(impact("--tool", "4711", quality), stored);
    const QStringList runs = impact("--reference", "R-1", quality);
    EXPECT_EQ(runs.size(), 2);
    EXPECT_EQ(runs.filter(" - fail").size(), 2);
    // Calibrated again: the store knows since when, the home's lines do not.
    ASSERT_EQ(runCli({"register", "add-reference", "R-1", "--range", "100", "--unit", "N.m",
                      "--resolution", "0.01", "--uncertainty", "0.5", "--lowest", "2", "--due",
                      "2028-01-01", "--home", home.qPath()})
                  .exitCode,
              0);
    ASSERT_EQ(cli(db, {"sync", "--once", "--home", home.qPath()}, "s1").exitCode, 0);
    EXPECT_EQ(impact("--reference", "R-1", quality), QStringList());
    EXPECT_EQ(impact("--reference", "R-1").size(), 2);
    EXPECT_EQ(runCli({"register", "impact", "--tool", "4711", "--reference", "R-1"}).exitCode, 1);
}

// The manual's fenced blocks by their mark ("```sh server-setup"), each mark's blocks in order.
std::map<QString, QString> manualBlocks() {
    QFile file(QStringLiteral(VORNEX_MANUAL_DIR "/store.md"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    std::map<QString, QString> blocks;
    QString mark;
    for (const QString& line : QString::fromUtf8(file.readAll()).split('\n')) {
        if (line.startsWith(QLatin1String("```")))
            mark = mark.isEmpty() ? line.section(' ', 1) : QString();
        else if (!mark.isEmpty())
            blocks[mark] += line + '\n';
    }
    return blocks;
}

CliRun runBash(const QString& script, const QProcessEnvironment& environment, const QString& dir,
               const QByteArray& input = {}) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(dir);
    // No terminal, so that createuser's prompts read what is written to it.
    process.start(QStringLiteral("setsid"), {"-w", "bash", "-euo", "pipefail", "-c", script});
    process.write(input);
    process.closeWriteChannel();
    const bool ended = process.waitForFinished(120000);
    return {ended ? process.exitCode() : -1, process.readAllStandardOutput(),
            process.readAllStandardError()};
}

// A cluster as Debian's package makes one: a superuser postgres on the socket, passwords over
// TCP, conf.d included; and a certificate for localhost signed by an authority of the test's own.
const char* const kCluster = R"(
$AS_SERVER initdb -D "$DATA" -U postgres -E UTF8 --no-sync >/dev/null
printf 'local all all trust\nhost all all 127.0.0.1/32 scram-sha-256\n' > "$DATA/pg_hba.conf"
mkdir "$DATA/conf.d"
printf "port = $PGPORT\nunix_socket_directories = '$PGHOST'\nfsync = off\ninclude_dir = 'conf.d'\n" \
    >> "$DATA/postgresql.conf"
$AS_SERVER pg_ctl -D "$DATA" -l "$PGHOST/log" -w start >/dev/null
ec="-newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes"
openssl req -x509 $ec -keyout ca.key -out root.crt -days 2 -subj /CN=lab-authority
openssl req $ec -keyout server.key -out server.csr -subj /CN=localhost
openssl x509 -req -in server.csr -CA root.crt -CAkey ca.key -CAcreateserial -out server.crt \
    -days 2 -extfile <(echo subjectAltName=DNS:localhost)
)";

// A tool's history charted from the store: its tests' pulls in the order they were made, whatever
// the order they were sent in, and only the tests of that tool.
TEST_F(StoreTest, AToolsStoredPullsAreChartedInTheOrderTheyWereMade) {
    const std::string db = database();
    const double peaks[] = {13.0, 10.0, 12.0, 11.0};
    const char* const days[] = {"2026-12-04", "2026-12-01", "2026-12-03", "2026-12-02"};
    for (int i = 0; i < 4; ++i) {
        const std::string uuid = "00000000-0000-4000-8000-00000000010" + std::to_string(i);
        ASSERT_EQ(outbox
                      .queueTest(closedTest("t" + std::to_string(i), uuid, "bench-a", peaks[i],
                                            std::string(days[i]) + " 10:00:00"),
                                 "bench-a")
                      .text,
                  "");
    }
    Companion other =
        *readCompanion(companionPath(closedTest("w", kS1Test, "bench-a", 30.0))).companion;
    other.trace.toolId = "W-18";
    ASSERT_TRUE(writeCompanion(companionPath(home.folder("Data/20261207") + "w.pdat"), other).ok());
    ASSERT_EQ(outbox.queueTest(home.folder("Data/20261207") + "w.pdat", "bench-a").text, "");
    EXPECT_EQ(drainOutbox(outbox, cluster->uri(db)).sent, 5u);
    const QString uri = QString::fromStdString(cluster->uri(db));
    const CliRun charted =
        runCli({"store", "spc", "--tool", "4711", "--subgroup", "2", "--uri", uri});
    EXPECT_EQ(charted.exitCode, 0) << charted.err.toStdString();
    const QStringList lines = charted.outLines();
    ASSERT_GE(lines.size(), 3) << charted.out.toStdString();
    EXPECT_EQ(lines[0], "subgroup 1 2 10.500 1.000");
    EXPECT_EQ(lines[1], "subgroup 2 2 12.500 1.000");
    EXPECT_TRUE(lines[2].startsWith("limits xbar ")) << lines[2].toStdString();
    EXPECT_EQ(runCli({"store", "spc", "--uri", uri}).exitCode, 1);
    // An amendment's copy carries no pulls: the record's are counted once, from the row that has.
    makeLogins(db);
    const CliRun amended = cli(db,
                               {"store", "amend", "00000000-0000-4000-8000-000000000101", "--field",
                                "operator", "--value", "Bo", "--reason", "misspelt"},
                               "rev");
    ASSERT_EQ(amended.exitCode, 0) << amended.err.toStdString();
    EXPECT_EQ(
        runCli({"store", "spc", "--tool", "4711", "--subgroup", "2", "--uri", uri}).outLines(),
        lines);

    // The Store tab charts the tool typed, the same subgroups in a window of its own.
    StoreTab tab(QString(), cluster->uri(db), home.qPath() + "/Store/", QString());
    tab.show();
    auto* chart = tab.findChild<QPushButton*>("storeChart");
    QTest::mouseClick(chart, Qt::LeftButton);
    EXPECT_EQ(tab.findChild<QLabel*>("storeMessage")->text(),
              "Type the tool whose history is charted.");
    QTest::keyClicks(tab.findChild<QLineEdit*>("storeTool"), "4711");
    QTest::mouseClick(chart, Qt::LeftButton);
    ControlChartView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] {
        view = tab.findChild<ControlChartView*>("storeChartView");
        return view != nullptr && view->isVisible();
    }));
    view->subgroupBox()->setValue(2);
    EXPECT_EQ(view->what()->text(), "Tool 4711 in the store: 4 pulls in 4 tests");
    ASSERT_EQ(view->analysis().subgroups.size(), 2u);
    EXPECT_DOUBLE_EQ(view->analysis().subgroups[0].mean, 10.5);
    EXPECT_DOUBLE_EQ(view->analysis().subgroups[1].mean, 12.5);
}

// The store chapter's server and bench steps, edited only as the chapter says, then a test sent
// by the bench's login over verify-full TLS and found by the reader's.
TEST_F(StoreTest, TheManualsServerStepsRunAsWritten) {
    const bool root = ::geteuid() == 0;
    TempDir server, admin, certificates;
    if (root) {
        ASSERT_EQ(::chown(server.path().c_str(), ::getpwnam("nobody")->pw_uid, ~0u), 0);
    }
    const QString port = QString::number(30000 + ::getpid() % 20000);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QFileInfo(VORNEX_CLI_PATH).absolutePath() + ':' + PgCluster::kBin +
                                   ':' + environment.value("PATH"));
    environment.insert("AS_SERVER", root ? "runuser -u nobody --" : "");
    environment.insert("DATA", server.qFile("data"));
    environment.insert("PGHOST", server.qPath());
    environment.insert("PGPORT", port);
    environment.insert("HOME", admin.qPath());
    const CliRun made = runBash(kCluster, environment, certificates.qPath());
    const std::shared_ptr<void> stopped(nullptr, [&](void*) {
        runBash("$AS_SERVER pg_ctl -D \"$DATA\" -m fast -w stop", environment, server.qPath());
    });
    ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();

    const std::pair<QString, QString> edits[] = {
        {"sudo apt-get install postgresql", "true"},
        {"sudo -u postgres ", "PGUSER=postgres "},
        {"sudo systemctl restart postgresql", "$AS_SERVER pg_ctl -D \"$DATA\" -w restart"},
        {"sudo ", ""},
        {"-o postgres", root ? "-o nobody" : ""},
        {"/etc/postgresql/15/main", server.qFile("data")},
        {"'*'", "'127.0.0.1'"},
        {"10.0.0.0/8", "127.0.0.1/32"},
        {"db.lab", "localhost"},
        {":5432:", ':' + port + ':'},
    };
    std::map<QString, QString> blocks = manualBlocks();
    for (auto& [mark, text] : blocks) {
        for (const auto& [from, to] : edits)
            text.replace(from, to);
    }
    const CliRun set = runBash(blocks["server-setup"], environment, certificates.qPath(),
                               "ADMIN-PASSWORD\nADMIN-PASSWORD\n");
    ASSERT_EQ(set.exitCode, 0) << set.err.toStdString();

    environment.insert("HOME", home.qPath());
    const CliRun bench = runBash(blocks["bench-setup"], environment, certificates.qPath());
    ASSERT_EQ(bench.exitCode, 0) << bench.err.toStdString();
    writeBytes(home.file("config.ini"), blocks["bench-config"].toStdString());
    ASSERT_TRUE(outbox.queueTest(
        closedTest("pull", "00000000-0000-4000-8000-0000000000e1", "Bench-7"), "Bench-7"));
    EXPECT_EQ(CliProcess({"sync", "--once", "--home", home.qPath()}, environment)
                  .finish(0)
                  .out.toStdString(),
              "sent 1\nstore: up to date\n");
    writeBytes(home.file(".pgpass"), readBytes(home.file(".pgpass")) +
                                         "localhost:" + port.toStdString() +
                                         ":results:quality:QUALITY-PASSWORD\n");
    const CliRun found = CliProcess({"store", "find", "--uri",
                                     "postgresql://quality@localhost/results?sslmode=verify-full"},
                                    environment)
                             .finish(0);
    EXPECT_TRUE(found.out.endsWith(" Bench-7 4711 test low\n")) << found.err.toStdString();
}

}  // namespace
}  // namespace vornex::test
