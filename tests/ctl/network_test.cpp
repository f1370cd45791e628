// varnik-ctl on a sensor behind ser2net, named by its address or by a port
// number mapped to it, and a server that refuses.
#include "rte/utility.h"
#include "tests/ctl/ctl_fixture.h"
#include "tests/support/broker.h"
#include "tests/support/ser2net.h"

namespace testenv::ctl {

namespace {

using NetworkCtlTest = CtlTest;

TEST_F(NetworkCtlTest, ASensorBehindSer2netAnswersByAddressOrMappedNumber) {
    Ser2net server;
    ASSERT_TRUE(server.Start(linkPath));
    const sim::Image ram = Numbered(3);
    SetSim(ram, Numbered(5));
    const QString url = QString::fromStdString(server.Url());

    Outcome r = Ctl({"--port", url, "ident"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "VIRTUAL RGB COLOUR SENSOR  SIM 1.0\n");
    r = Ctl({"--port", "4", "get"}, {"VARNIK_COM4=" + url});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, FileText(ram));

    server.Stop();
    r = Ctl({"--port", url, "ident"});
    EXPECT_EQ(r.code, 3) << r.out; // the port cannot be opened
    EXPECT_NE(r.err.find("cannot open " + url.toStdString() + ": Cannot open port\n" +
                         url.toStdString() + ": 127.0.0.1 refused the connection"),
              std::string::npos)
        << r.err;
    r = Ctl({"--port", "tcp://plc7", "ident"});
    EXPECT_EQ(r.code, 64);
}

} // namespace

} // namespace testenv::ctl
