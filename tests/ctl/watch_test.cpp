// varnik-ctl watch on a topic nobody publishes under: it says so, each
// message after its local time with --time.
#include "tests/ctl/ctl_fixture.h"
#include "tests/support/broker.h"
#include "tests/support/monitor_process.h"

#include <QProcess>
#include <regex>

namespace {

using namespace testenv::ctl;

TEST(Watch, SaysWhenNobodyPublishesUnderTheTopic) {
    testenv::Broker broker;
    ASSERT_TRUE(broker.Start());
    QProcess watch;
    watch.setProcessEnvironment(NoDisplay({}));
    watch.start(
        Program(),
        {"watch", QString("mqtt://127.0.0.1:%1/varnik/v1/site/nobody").arg(broker.port), "--time"});
    std::string err;
    // Each read returns only what is new, so the text is gathered in err, where a message that
    // arrives in pieces is still found. The 15 s limit leaves room for the 5 s that watch itself
    // waits.
    const bool told = testenv::WaitUntil(
        [&] {
            err += watch.readAllStandardError().toStdString();
            return err.find("no publisher") != std::string::npos;
        },
        15);
    // The process is ended before the assertion, so that a failure does not leave it running.
    watch.kill();
    watch.waitForFinished();
    ASSERT_TRUE(told) << err;
    const std::regex said(
        R"(varnik-ctl: \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3} no publisher on varnik/v1/site/nobody: )"
        R"(no state and no readings within 5 s \(is varnik-monitor publishing this sensor, under )"
        R"(this prefix\?\)\n)");
    // A search, not a full match, as other output may surround the message.
    EXPECT_TRUE(std::regex_search(err, said)) << err;
}

} // namespace
