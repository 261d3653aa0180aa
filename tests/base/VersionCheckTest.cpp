/*
 * Checks the version check: reading "VER. d.ddd" text as a number, deciding whether an answer is
 * newer than the running version, the service addresses and timeout, and the asynchronous
 * VersionRequest, which emits finished with the answer text. The request tests point the global
 * versionService() at a local VersionServer and shorten its timeout, then call
 * resetVersionService(), because that state outlives each test.
 */
#include "base/VersionCheck.h"

#include "VersionServer.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using ordalis::test::VersionServer;

namespace {

// Sends one asynchronous request and lets events run until its answer has come.
QString requestVersion()
{
    ordalis::VersionRequest request;
    QSignalSpy answers(&request, &ordalis::VersionRequest::finished);
    request.start();
    // Checks for an answer before waiting, because wait only catches a later signal; if finished
    // had already come inside start(), waiting would run until the time limit.
    if (answers.isEmpty() && !answers.wait(60000)) {
        ADD_FAILURE() << "the request brought no answer";
        return u"(none)"_s;
    }
    // The answer is the first argument of the first finished signal.
    return answers.front().at(0).toString();
}

struct VersionText
{
    const char *name;
    QString text;
    int number;
};

class ConvVersion : public ::testing::TestWithParam<VersionText>
{
};

TEST_P(ConvVersion, ReadsTheDigitsAroundThePoint)
{
    EXPECT_EQ(ordalis::Conv_Version(GetParam().text), GetParam().number) << GetParam().text.toStdString();
}

// Exactly one digit before the point and three after; the digits are joined, so "2.100" gives
// 2100. Text after the version is ignored, a tab does not count as a blank, and -1 marks text that
// cannot be read.
const VersionText versionTexts[] = {
    {"RunningVersion", u"1.002"_s, 1002},
    {"Answer", u"VER. 1.003"_s, 1003},
    {"BlanksAfterTheFirst", u"VER.   2.100  "_s, 2100},
    {"TextAfterTheVersion", u"VER. 3.000 beta"_s, 3000},
    {"TwoDigitsBeforeThePoint", u"VER. 10.01"_s, -1},
    {"TooShort", u"VER. 1.00"_s, -1},
    {"NoBlank", u"VER."_s, -1},
    {"Empty", QString(), -1},
    {"Letters", u"VER. x.yyy"_s, -1},
    {"TabIsNoBlank", u"VER.\t1.003"_s, -1},
};

INSTANTIATE_TEST_SUITE_P(Texts, ConvVersion, ::testing::ValuesIn(versionTexts),
                         [](const auto &info) { return std::string(info.param.name); });

struct Answer
{
    const char *name;
    QString text;
    bool newer;
};

class NewerVersion : public ::testing::TestWithParam<Answer>
{
};

TEST_P(NewerVersion, OnlyAGreaterVersionIsNewer)
{
    EXPECT_EQ(ordalis::Is_Newer_Version(GetParam().text), GetParam().newer) << GetParam().text.toStdString();
}

// "Equal" at 1.002 is not newer, so the running version is 1.002. The prefix may be in small
// letters, surrounding blanks and line ends are allowed, and anything unreadable counts as not
// newer.
const Answer answers[] = {
    {"Newer", u"VER. 1.003"_s, true},
    {"MuchNewer", u"VER. 9.999"_s, true},
    {"Equal", u"VER. 1.002"_s, false},
    {"Older", u"VER. 0.999"_s, false},
    {"Unknown", u"VER. 0.000"_s, false},
    {"UnknownInSmallLetters", u"ver. 0.000"_s, false},
    {"Empty", QString(), false},
    {"OnlyBlanks", u" \r\n"_s, false},
    {"NoNumber", u"VER. 10.01"_s, false},
    {"SmallLetters", u"ver. 1.003"_s, true},
    {"LineEndAndBlanks", u"  VER. 1.100\r\n"_s, true},
    {"Garbage", u"<html><body>Service unavailable</body></html>"_s, false},
};

INSTANTIATE_TEST_SUITE_P(Answers, NewerVersion, ::testing::ValuesIn(answers),
                         [](const auto &info) { return std::string(info.param.name); });

// Resets first, because other tests change the shared service before these defaults are checked.
TEST(VersionAddresses, ServiceAndDownloadPageOnTheMakersHost)
{
    ordalis::resetVersionService();
    EXPECT_EQ(ordalis::versionRequestUrl(),
              QUrl(u"https://www.veltrix.example/home/download/GetversionSW.asp?nomesw=SW52Q07"_s));
    EXPECT_EQ(ordalis::downloadPage(), QUrl(u"https://www.veltrix.example/Home/download/download.asp#HD52Q07"_s));
    EXPECT_EQ(ordalis::versionService().timeoutMs, 10000);
}

// The request against a service of the test's own on loopback.
struct ServerCase
{
    const char *name;
    VersionServer::Mode mode;
    int status;
    QByteArray body;
    QString answer; // what the request brings back
    bool newer;
};

class VersionRequestTo : public ::testing::TestWithParam<ServerCase>
{
protected:
    // A 300 ms timeout makes the Silent case end quickly; TearDown restores the defaults for later
    // tests.
    void SetUp() override { ordalis::versionService().timeoutMs = 300; }
    void TearDown() override { ordalis::resetVersionService(); }
};

TEST_P(VersionRequestTo, BringsTheBodyOfASuccessfulAnswerOnly)
{
    const ServerCase &c = GetParam();
    VersionServer server(c.mode, c.status, c.body);
    ASSERT_TRUE(server.listening());
    ordalis::versionService().host = server.host();

    const QString answer = requestVersion();
    EXPECT_EQ(answer, c.answer);
    // In Drop mode the connection is aborted before anything is read, so no request line is
    // recorded.
    ASSERT_EQ(server.requests.size(), c.mode == VersionServer::Mode::Drop ? 0 : 1);
    if (!server.requests.isEmpty()) {
        EXPECT_TRUE(server.requests.front().startsWith("GET /home/download/GetversionSW.asp?nomesw=SW52Q07 HTTP/1."))
            << server.requests.front().toStdString();
    }
    EXPECT_EQ(ordalis::Is_Newer_Version(answer), c.newer);
}

// Only a 200 status with a short body gives text back, and that includes garbage. An error status,
// a body padded past 10000 bytes, no answer before the timeout, or a dropped connection each give
// an empty string.
const ServerCase serverCases[] = {
    {"Newer", VersionServer::Mode::Answer, 200, "VER. 1.003", u"VER. 1.003"_s, true},
    {"Equal", VersionServer::Mode::Answer, 200, "VER. 1.002", u"VER. 1.002"_s, false},
    {"Unknown", VersionServer::Mode::Answer, 200, "VER. 0.000", u"VER. 0.000"_s, false},
    {"Garbage", VersionServer::Mode::Answer, 200, "\x01\xFFnot a version", QString::fromUtf8("\x01\xFFnot a version"),
     false},
    {"ErrorStatus", VersionServer::Mode::Answer, 500, "VER. 9.999", QString(), false},
    {"NotFound", VersionServer::Mode::Answer, 404, "VER. 9.999", QString(), false},
    {"TooLongToBeAnAnswer", VersionServer::Mode::Answer, 200, "VER. 9.999" + QByteArray(10000, ' '), QString(), false},
    {"NeverAnswers", VersionServer::Mode::Silent, 200, "VER. 9.999", QString(), false},
    {"DropsTheConnection", VersionServer::Mode::Drop, 200, QByteArray(), QString(), false},
};

INSTANTIATE_TEST_SUITE_P(Servers, VersionRequestTo, ::testing::ValuesIn(serverCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(VersionRequest, NoServer_EmptyAnswer)
{
    // refusingHost frees its port before returning, so the connection is refused and the answer is
    // empty.
    ordalis::versionService().host = VersionServer::refusingHost();
    ordalis::versionService().timeoutMs = 300;
    EXPECT_TRUE(requestVersion().isEmpty());
    ordalis::resetVersionService();
}

TEST(VersionRequest, AsynchronousRequest_OneAtATimeAndRepeatable)
{
    VersionServer server(VersionServer::Mode::Answer, 200, "VER. 1.004");
    ordalis::versionService().host = server.host();
    ordalis::VersionRequest request;
    QSignalSpy answers(&request, &ordalis::VersionRequest::finished);
    for (int round = 1; round <= 2; ++round) {
        request.start();
        EXPECT_TRUE(request.isRunning());
        request.start(); // ignored while the first is under way
        ASSERT_TRUE(answers.wait(10000));
        EXPECT_FALSE(request.isRunning());
        // One signal per round shows that the second start() added no request of its own, and the
        // server sees only two requests.
        ASSERT_EQ(answers.size(), round);
        EXPECT_EQ(answers.last().at(0).toString(), u"VER. 1.004"_s);
    }
    EXPECT_EQ(server.requests.size(), 2);
    ordalis::resetVersionService();
}

} // namespace
