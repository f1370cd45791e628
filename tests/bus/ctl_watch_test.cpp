// varnik-ctl watch against a private mosquitto with users and an ACL: a
// publisher's readings come out as REC rows, -n of them, text from the bus
// escaped; a URL without a sensor's topic is refused.
#include "tests/bus/bus_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace varnik::bus;
using namespace testenv;

namespace {

// The tool is looked for beside the test's own executable, so both must be built into one folder.
QString Ctl() {
    return QCoreApplication::applicationDirPath() + "/varnik-ctl";
}

TEST(CtlWatch, PrintsTheReadingsAsRecRowsForAUserTheAclLetsRead) {
    QTemporaryDir dir;
    Broker broker;
    Broker::Options acl;
    acl.users = {{"line1", "one"}, {"desk", "desk"}};
    // Each user has one direction only: line1 may write its own sensor's topics, desk may read all
    // of them.
    acl.acl = "user line1\ntopic write varnik/v1/test/line1/#\n"
              "user desk\ntopic read varnik/v1/#\n";
    ASSERT_TRUE(broker.Start(acl));
    QProcess ctl;
    // The user comes from the URL and the password from a file. With -n 5 the tool has to end by
    // itself after five rows.
    ctl.start(Ctl(),
              {"watch", QString("mqtt://desk@127.0.0.1:%1/varnik/v1/test/line1").arg(broker.port),
               "--mqtt-password-file", QString::fromStdString(broker.PasswordFile("desk")), "-n",
               "5"});
    ASSERT_TRUE(ctl.waitForStarted());
    // The rows are expected to begin with reading 1, so the tool must be listening before the
    // publisher starts.
    QThread::msleep(1500); // subscribed
    PublisherOptions options = TestPublisher(broker, dir.filePath("spool").toStdString());
    options.access.user = "line1";
    options.access.passwordFile = broker.PasswordFile("one");
    Publisher publisher(options, [](auto &, auto &) {});
    std::string error;
    ASSERT_TRUE(publisher.Start("/dev/ttyTEST", &error)) << error;
    // The identification carries a raw escape byte and a line end, to see both come out as visible
    // text below.
    publisher.Online("VARNIK\x1b[31m TEST\nforged,1");
    // R counts from 1 to 10 and so tells the rows apart. Ten are sent for five wanted, which shows
    // that the tool stops at its count.
    for (uint16_t i = 1; i <= 10; ++i) {
        publisher.Reading({Clock::now(), {i, 2, 3, 4, 5, 6, 3}});
        QThread::msleep(50);
    }
    // Waited for while the publisher is still up, so the tool's exit cannot be owed to the
    // publisher's stop.
    ASSERT_TRUE(ctl.waitForFinished(10000)) << ctl.readAllStandardError().toStdString();
    publisher.Stop();
    EXPECT_EQ(ctl.exitCode(), 0);
    const QStringList lines = QString(ctl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // The heading and five rows; checked with ASSERT because the lines are indexed next.
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "time,R,G,B,X,Y,INT,CNo");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(lines[i].endsWith(QString(",%1,2,3,4,5,6,3").arg(i))) << qPrintable(lines[i]);
    // The sensor's state goes to standard error, which leaves standard output to the rows alone.
    const QByteArray messages = ctl.readAllStandardError();
    EXPECT_TRUE(messages.contains(": VARNIK\\e[31m TEST\\nforged,1 on /dev/ttyTEST"))
        << messages.toStdString();
    EXPECT_FALSE(messages.contains('\x1b'));
}

TEST(CtlWatch, AUrlWithoutTheSensorsTopicIsRefused) {
    QProcess ctl;
    // No broker is started here: the URL has to be refused for its lack of a topic, with a hint at
    // the option that gives one.
    ctl.start(Ctl(), {"watch", "mqtt://127.0.0.1:1"});
    ASSERT_TRUE(ctl.waitForFinished(5000));
    EXPECT_EQ(ctl.exitCode(), 64);
    EXPECT_TRUE(ctl.readAllStandardError().contains("--topic"));
}

} // namespace
