#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "CliRun.h"
#include "Files.h"
#include "PgCluster.h"
#include "RecordFiles.h"
#include "StoreFixture.h"
#include "TempDir.h"
#include "Wait.h"
#include "benchstore/BenchStore.h"
#include "browser/CDlgSelData.h"
#include "record/CompanionFile.h"
#include "store/Outbox.h"
#include "store/OutboxDrain.h"
#include "store/OutboxSender.h"
#include "store/ResultSender.h"
#include "store/Schema.h"
#include "store/StoreAddress.h"
#include "storeview/StoreStatusLabel.h"
#include "verify/RunFile.h"

namespace vornex::test {
namespace {

using namespace vornex::store;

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
// finds it and opens a copy of what the store holds.
TEST_F(StoreTest, TheBrowsersStoreTabOpensWhatTheWindowSent) {
    const std::string db = database();
    writeBytes(home.file("config.ini"), "[Store]\nUri=" + cluster->uri(db) + "\n");
    BenchStore bench(home.qPath() + "/", home.qFile("config.ini"));
    StoreStatusLabel label(bench);
    const std::string test = closedTest("pull", "00000000-0000-4000-8000-000000000007");
    bench.testClosed(test);
    EXPECT_TRUE(waitUntil([&] { return label.text() == "store: up to date"; }))
        << label.text().toStdString();
    CDlgSelData dialog(QString(), home.qPath() + "/Data/", false, false);
    dialog.addStoreTab(cluster->uri(db), home.qPath() + "/Store/");
    dialog.show();
    dialog.findChild<QTabWidget*>("tabs")->setCurrentIndex(1);
    QTest::keyClicks(dialog.findChild<QLineEdit*>("storeTool"), "4711");
    QTest::mouseClick(dialog.findChild<QPushButton*>("storeSearch"), Qt::LeftButton);
    const auto* found = dialog.findChild<QTableWidget*>("storeFound");
    waitUntil([&] { return found->rowCount() > 0; });
    ASSERT_EQ(found->rowCount(), 1);
    EXPECT_EQ(found->item(0, 6)->text(), "low");
    QTest::mouseClick(dialog.findChild<QPushButton*>("storeOpen"), Qt::LeftButton);
    waitUntil([&] { return dialog.result() == QDialog::Accepted; });
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(readBytes(dialog.filePath().toStdString()), readBytes(test));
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

}  // namespace
}  // namespace vornex::test
