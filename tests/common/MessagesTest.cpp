/*
 * Tests MessageRecorder, a Messages that records each text and its kind instead of showing it, and
 * runGuarded, which runs an action and reports an Error it throws through the given Messages.
 */
#include "common/Error.h"
#include "common/Messages.h"

#include <gtest/gtest.h>

using namespace ordalis;
using namespace Qt::StringLiterals;

TEST(Messages, RecorderAnswersFromItsScriptThenTheDefault)
{
    MessageRecorder recorder;
    Messages &messages = recorder;
    // Scripted answers are used up in order; once none are left, confirm returns defaultAnswer.
    recorder.answers = {true, false};
    EXPECT_TRUE(messages.confirm(u"a"_s));
    EXPECT_FALSE(messages.confirm(u"b"_s));
    recorder.defaultAnswer = true;
    EXPECT_TRUE(messages.confirm(u"c"_s));
    messages.error(u"d"_s);
    // texts lists every message in order, confirms and errors alike.
    EXPECT_EQ(recorder.texts(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    EXPECT_EQ(recorder.entries.back().kind, MessageKind::Error);
}

TEST(Messages, GuardedActionReportsTheErrorOnce)
{
    MessageRecorder recorder;
    // A thrown Error gives false and one GeneralError entry with its message; an action that
    // returns gives true and records nothing.
    EXPECT_FALSE(runGuarded(recorder, [] { throw Error(u"Cannot write the file x"_s); }));
    EXPECT_TRUE(runGuarded(recorder, [] {}));
    ASSERT_EQ(recorder.entries.size(), 1u);
    EXPECT_EQ(recorder.entries[0].kind, MessageKind::GeneralError);
    EXPECT_EQ(recorder.last(), u"Cannot write the file x"_s);
}
