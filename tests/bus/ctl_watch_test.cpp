// varnik-ctl watch against a private mosquitto: a publisher's readings come
// out as REC rows, -n of them; a URL without a sensor's topic is refused.
#include "tests/bus/bus_fixture.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

using namespace varnik::bus;
using namespace testenv;

namespace {

QString Ctl() {
    return QCoreApplication::applicationDirPath() + "/varnik-ctl";
}

TEST(CtlWatch, PrintsTheReadingsAsRecRows) {
    QTemporaryDir dir;
    Broker broker;
    ASSERT_TRUE(broker.Start());
    QProcess ctl;
    ctl.start(Ctl(),
              {"watch",
               QString::fromStdString(BrokerText(broker.Access().url)) + "/varnik/v1/test/line1",
               "-n", "5"});
    ASSERT_TRUE(ctl.waitForStarted());
    QThread::msleep(1500); // subscribed
    Publisher publisher(TestPublisher(broker, dir.filePath("spool").toStdString()),
                        [](auto &, auto &) {});
    std::string error;
    ASSERT_TRUE(publisher.Start("VARNIK TEST", "/dev/ttyTEST", &error)) << error;
    for (uint16_t i = 1; i <= 10; ++i) {
        publisher.Reading({Clock::now(), {i, 2, 3, 4, 5, 6, 3}});
        QThread::msleep(50);
    }
    ASSERT_TRUE(ctl.waitForFinished(10000)) << ctl.readAllStandardError().toStdString();
    publisher.Stop();
    EXPECT_EQ(ctl.exitCode(), 0);
    const QStringList lines = QString(ctl.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 6);
    EXPECT_EQ(lines[0], "time,R,G,B,X,Y,INT,CNo");
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(lines[i].endsWith(QString(",%1,2,3,4,5,6,3").arg(i))) << qPrintable(lines[i]);
    EXPECT_TRUE(ctl.readAllStandardError().contains("sensor online: VARNIK TEST on /dev/ttyTEST"));
}

TEST(CtlWatch, AUrlWithoutTheSensorsTopicIsRefused) {
    QProcess ctl;
    ctl.start(Ctl(), {"watch", "mqtt://127.0.0.1:1"});
    ASSERT_TRUE(ctl.waitForFinished(5000));
    EXPECT_EQ(ctl.exitCode(), 64);
    EXPECT_TRUE(ctl.readAllStandardError().contains("--topic"));
}

} // namespace
