/*
 * Compares the HTML log with whole expected pages, byte for byte. A page is one head, then for
 * each run a system summary followed by its rows, then a closing text that has to end the file
 * after each write. The helpers build these parts, and Mask replaces the changing dates and times
 * before a comparison. What passes from one run to the next lives in the file alone: a new log
 * object opened on it keeps up to five earlier runs and adds its own. Summary and path have to be
 * set before Open, which writes the head, the summary and the rows held so far.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <regex>
#include <string>

#include "engine/Core/HtmlLog.h"
#include "file_text.h"
#include "temp_dir.h"

namespace {

using qfsupport::CountOf;
using qfsupport::ReadAll;
using qfsupport::TempDir;
using qfsupport::WriteAll;

// Marks a complete file when it forms the last bytes. A new row goes in front of it, so an
// undisturbed file contains it once however many rows are written.
const std::string kClosing = "</TBODY></TABLE></FONT><FONT color=\"#999999\"></P></FONT></body></html>";

// Fixed values keep the expected page the same on each machine. Only the computer name varies,
// which lets a test tell the runs apart. The other texts are repeated literally in
// ExpectedSummary, so both have to change together.
SSystemSummary FixedSummary(const std::string& computer = "BOX") {
    SSystemSummary s;
    s.computer = computer;
    s.os = "Some OS";
    s.language = "English";
    s.processor = "Vendor, Model, ~1000 Mhz";
    s.video = "Card, D3D Driver: drv, Version: 1.2.3.4, MaxSimultaneousTextures: 8";
    s.memory = "physical 1.0 mb (available 0.5 mb), virtual 2.0 mb (available 1.5 mb)";
    return s;
}

// Dates and times become [DATE] and [TIME] so whole files can be compared.
std::string Mask(const std::string& text) {
    // The two patterns cannot take each other's text. A date needs dots and a comma, while a row
    // time such as "13:45:07:  " needs three pairs, a final colon and two spaces, which the
    // replacement swallows too.
    std::string t = std::regex_replace(text, std::regex("[0-9]{2}\\.[0-9]{2}\\.[0-9]{4}, [0-9]{2}:[0-9]{2}"), "[DATE]");
    return std::regex_replace(t, std::regex("[0-9]{2}:[0-9]{2}:[0-9]{2}:  "), "[TIME]");
}

// Written once per file, not once per run; later runs are added inside the same table.
const std::string kHead =
    "<html>\n<head>\n<title>Game log</title></head>\n<body>\n"
    "\t\t<P><FONT face=\"Arial\" color=\"#999999\">\n"
    "\t\t\t<TABLE id=\"Table1\" cellSpacing=\"0\" cellPadding=\"0\" border=\"0\">\n"
    "\t\t\t\t<TBODY>\n";

// The date heading stands between the first two dashed rules, and the machine's details follow the
// second. That split matters for ExpectedRuns, which drops the part before the details for the
// oldest run. The uneven tabs and line ends belong to the expected bytes, so tidying them would
// break the comparisons.
std::string ExpectedSummary(const std::string& computer) {
    const std::string rule(224, '-');
    return "\t\t\t\t\t<TR>\n"
           "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" +
           rule +
           "</FONT>\n"
           "\t\t\t</TD></TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><STRONG><FONT color=\"black\" size=\"2\">[DATE]</FONT></STRONG></P>\n"
           "\t\t\t\t</TD>\n"
           "\t\t\t</TR>\n"
           "\t\t\t\t\t<TR>\n"
           "\t\t\t\t\t\t<TD colSpan=\"2\" height=\"19\"><FONT color=\"#999999\" size=\"2\">" +
           rule +
           "</FONT>\n"
           "\t\t\t</TD></TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Computername: " +
           computer +
           "</FONT></P>\n"
           "\t\t\t\t</TD>\n"
           "\t\t\t</TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">OS: Some OS</FONT></P>\n"
           "\t\t\t\t</TD>\n"
           "\t\t\t</TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Language: English</FONT></P>\n"
           "\t\t\t\t</TD>\n"
           "</TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Processor: Vendor, Model, ~1000 Mhz</FONT></P>\n"
           "\t\t\t\t</TD>\n"
           "</TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Video: Card, D3D Driver: drv, Version: 1.2.3.4, "
           "MaxSimultaneousTextures: 8</FONT></P>\n"
           "\t\t\t\t</TD>\n"
           "\t\t\t</TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD colSpan=\"2\" height=\"1\">\n"
           "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Memory status: physical 1.0 mb (available 0.5 mb), "
           "virtual 2.0 mb (available 1.5 mb)\t\t\t\t\t</FONT></P>\n"
           "\t\t\t\t</TD>\n"
           "\t\t\t</TR>\n"
           "\t\t\t<TR>\n"
           "\t\t\t\t<TD colSpan=\"2\" height=\"17\"><FONT color=\"#999999\" size=\"2\">" +
           rule +
           "</FONT>\n"
           "\t\t\t\t</TD>\n"
           "\t\t\t</TR>\n";
}

// The text goes in as given, line feeds included, and the level shows only in the colour and the
// label. The time appears as its mask, so the page has to pass through Mask before it is compared.
std::string ExpectedRow(const std::string& colour, const std::string& label, const std::string& text) {
    return "<TR>\n"
           "\t<TD width=\"12\" height=\"8\" valign=\"TOP\"><FONT color=\"#999999\" size=\"2\">\n"
           "[TIME]\t\t</FONT></TD>\t<TD width=\"1800\" height=\"8\"><FONT size=\"2\">\n"
           "\t<FONT color=\"black\" size=\"2\">\n"
           "\t\t<STRONG><FONT color=\"" +
           colour + "\">" + label +
           "</FONT>\n"
           "\t\t</STRONG></FONT>" +
           text +
           "\t</FONT></TD>\n"
           "</TR>\n";
}

// Each test gets its own temporary folder and so starts without a log file. Tests that need
// several program runs call Run repeatedly; the others make their own log object to look at it
// between writes.
class HtmlLogTest : public ::testing::Test {
protected:
    void SetUp() override { path = dir / "Log.html"; }
    // One run of the program: a fresh log object opened on the same file.
    void Run(const std::string& computer, const std::string& rowText) {
        // The object goes away at the end of Run, so the next call knows about earlier runs only
        // from the file.
        CHtmlLog log;
        log.SetSummary(FixedSummary(computer));
        log.SetPath(path);
        // A failed assertion here leaves Run but not the calling test, which then goes on to its
        // own checks.
        ASSERT_TRUE(log.Open());
        log.Info(rowText);
    }
    TempDir dir;
    std::string path;
};

TEST_F(HtmlLogTest, FreshFileBytes) {
    CHtmlLog log;
    log.SetSummary(FixedSummary());
    log.SetPath(path);
    ASSERT_TRUE(log.Open());
    EXPECT_EQ(Mask(ReadAll(path)), kHead + ExpectedSummary("BOX") + kClosing);

    // The percent signs have to come out unchanged, which shows that the row text is not used as a
    // format.
    log.Info("100% done %s %d");
    EXPECT_EQ(Mask(ReadAll(path)),
              kHead + ExpectedSummary("BOX") + ExpectedRow("black", "Info:", "100% done %s %d") + kClosing);
}

TEST_F(HtmlLogTest, LevelsAndMultiLineTextKeepTheFileComplete) {
    CHtmlLog log;
    log.SetSummary(FixedSummary());
    log.SetPath(path);
    ASSERT_TRUE(log.Open());
    std::string expected = kHead + ExpectedSummary("BOX");
    struct {
        // A pointer to the member function lets one loop cover all four levels.
        void (CHtmlLog::*write)(const std::string&);
        const char* colour;
        const char* label;
        const char* text;
    } rows[] = {
        {&CHtmlLog::Info, "black", "Info:", "one"},
        {&CHtmlLog::Debug, "green", "Debug:", "two\nlines"},
        {&CHtmlLog::Error, "red", "Error:", "Lua error: x\nstack traceback:\n\t[C]: in ?"},
        {&CHtmlLog::Warning, "blue", "Warning:", ""},
    };
    for (const auto& r : rows) {
        (log.*r.write)(r.text);
        // The expected page grows with each row, so each comparison also proves that the earlier
        // rows were left untouched.
        expected += ExpectedRow(r.colour, r.label, r.text);
        std::string file = ReadAll(path);
        // Complete after every row: one closing text, at the very end.
        EXPECT_EQ(CountOf(file, kClosing), 1u);
        EXPECT_EQ(Mask(file), expected + kClosing);
    }
}

TEST_F(HtmlLogTest, TimeAndDateTexts) {
    // The final colon and two spaces are part of the text. Seconds may go past 59 to allow for a
    // leap second.
    EXPECT_TRUE(std::regex_match(CHtmlLog::TimeOfDayText(), std::regex("([01][0-9]|2[0-3]):[0-5][0-9]:[0-6][0-9]:  ")));
    EXPECT_TRUE(std::regex_match(CHtmlLog::DateText(),
                                 std::regex("[0-3][0-9]\\.[01][0-9]\\.[0-9]{4}, ([01][0-9]|2[0-3]):[0-5][0-9]")));
}

// The page after runs first..last, where the oldest run lost its date heading.
std::string ExpectedRuns(int first, int last) {
    std::string expected = kHead;
    std::string oldest = ExpectedSummary("host" + std::to_string(first));
    // Cuts the oldest run's summary at the table row holding the computer name, which removes both
    // dashed rules and the date between them.
    expected +=
        oldest.substr(oldest.find("\t\t\t<TR>\n\t\t\t\t<TD width=\"96\" colSpan=\"2\" height=\"1\">\n"
                                  "\t\t\t\t\t<P><FONT color=\"black\" size=\"2\">Computername"));
    expected += ExpectedRow("black", "Info:", "row of run " + std::to_string(first));
    // The later runs keep their full summary, date included.
    for (int run = first + 1; run <= last; ++run)
        expected += ExpectedSummary("host" + std::to_string(run)) +
                    ExpectedRow("black", "Info:", "row of run " + std::to_string(run));
    return expected + kClosing;
}

TEST_F(HtmlLogTest, SixStartsKeepFiveEarlierRuns) {
    for (int run = 1; run <= 6; ++run) Run("host" + std::to_string(run), "row of run " + std::to_string(run));
    std::string file = ReadAll(path);
    EXPECT_EQ(CountOf(file, "<html>"), 1u);
    EXPECT_EQ(CountOf(file, kClosing), 1u);
    // Five earlier runs and the current one make six computer names, but the oldest has lost its
    // date, so the date headings below number one less.
    EXPECT_EQ(CountOf(file, "Computername:"), 6u);
    // The fifth-newest earlier run is kept from its computer name on, without its date.
    EXPECT_EQ(CountOf(file, "<P><STRONG>"), 5u);
    EXPECT_EQ(Mask(file), ExpectedRuns(1, 6));

    // A seventh start lets the oldest run go.
    Run("host7", "row of run 7");
    file = ReadAll(path);
    // The plain search works because the run numbers stay below ten; "host10" would contain
    // "host1".
    EXPECT_EQ(CountOf(file, "host1"), 0u);
    EXPECT_EQ(CountOf(file, "row of run 1"), 0u);
    // Run 2 is now the oldest and loses its date in turn, although it still had it after the sixth
    // start.
    EXPECT_EQ(Mask(file), ExpectedRuns(2, 7));
}

// Rows written before Open are held in memory and come out in their original order, behind the
// summary and ahead of later rows. A failed Open without a path keeps them for the next try.
TEST_F(HtmlLogTest, RowsBeforeOpenAreWrittenAfterTheHeadOnce) {
    CHtmlLog log;
    log.SetSummary(FixedSummary());
    log.Warning("Unable to find suitable folder to save data.");
    log.Info("second");
    EXPECT_EQ(log.PendingRows(), 2u);
    EXPECT_FALSE(log.Open());  // no path yet: nothing written, rows still held
    EXPECT_EQ(log.PendingRows(), 2u);
    log.SetPath(path);
    ASSERT_TRUE(log.Open());
    EXPECT_EQ(log.PendingRows(), 0u);
    log.Info("third");
    EXPECT_EQ(Mask(ReadAll(path)), kHead + ExpectedSummary("BOX") +
                                       ExpectedRow("blue", "Warning:", "Unable to find suitable folder to save data.") +
                                       ExpectedRow("black", "Info:", "second") +
                                       ExpectedRow("black", "Info:", "third") + kClosing);
}

// The same object is opened twice here, which counts as one run. The second call succeeds as well
// and leaves a single head and a single closing text.
TEST_F(HtmlLogTest, SecondOpenInOneRunDoesNotRepeatTheHead) {
    CHtmlLog log;
    log.SetSummary(FixedSummary());
    log.SetPath(path);
    ASSERT_TRUE(log.Open());
    log.Info("a");
    ASSERT_TRUE(log.Open());
    std::string file = ReadAll(path);
    EXPECT_EQ(CountOf(file, "<html>"), 1u);
    EXPECT_EQ(CountOf(file, "<title>"), 1u);
    EXPECT_EQ(CountOf(file, kClosing), 1u);
}

TEST_F(HtmlLogTest, OldFileEndingInLineFeedKeepsItsClosingTextInside) {
    Run("first", "r1");
    // With one more character behind it, the closing text is no longer the last thing in the file,
    // so the next run does not cut it off.
    WriteAll(path, ReadAll(path) + "\n");
    Run("second", "r2");
    std::string file = ReadAll(path);
    // The old closing text stays in the middle and the new run puts its own at the end.
    EXPECT_EQ(CountOf(file, kClosing), 2u);
    EXPECT_NE(file.find(kClosing + "\n"), std::string::npos);
    // The last occurrence has to finish exactly at the end of the file, with no bytes after it.
    EXPECT_EQ(file.rfind(kClosing), file.size() - kClosing.size());
}

// An existing file that is not one of these logs is not carried over; none of its text is left
// after the run.
TEST_F(HtmlLogTest, ForeignFileIsReplaced) {
    WriteAll(path, "<html>not ours</html>\n");
    Run("box", "r");
    EXPECT_EQ(CountOf(ReadAll(path), "not ours"), 0u);
}

TEST_F(HtmlLogTest, UnwritableFolderDropsRowsSilently) {
    // A plain file where the folder should be: no one can create the log below it.
    std::string ro = dir / "notafolder";
    // A file in place of the folder fails for the root user too, whom permission bits alone would
    // not stop.
    WriteAll(ro, "x");
    CHtmlLog log;
    log.SetSummary(FixedSummary());
    log.SetPath(ro + "/Log.html");
    EXPECT_FALSE(log.Open());
    log.Info("dropped");
    // Once Open has failed with a path set, rows are discarded instead of held. Compare the failed
    // Open without a path, after which they stay pending.
    EXPECT_EQ(log.PendingRows(), 0u);
    EXPECT_EQ(ReadAll(ro), "x");
}

TEST_F(HtmlLogTest, RowAppendedWhenTheEndWasChangedOutside) {
    CHtmlLog log;
    log.SetSummary(FixedSummary());
    log.SetPath(path);
    ASSERT_TRUE(log.Open());
    // Text added from outside after the closing text means that the file no longer ends as the log
    // left it.
    WriteAll(path, ReadAll(path) + "tail");
    log.Info("after");
    std::string file = ReadAll(path);
    // The row is then appended behind the foreign text and nothing is cut off, so the earlier
    // closing text remains in the middle and a second one ends the file.
    EXPECT_NE(file.find(kClosing + "tail<TR>"), std::string::npos);
    EXPECT_EQ(file.rfind(kClosing), file.size() - kClosing.size());
}

// The texts depend on the machine, so apart from the computer name only their form can be checked.
TEST(HtmlLogSummary, MachineTexts) {
    const SSystemSummary& s = CHtmlLog::MachineSummary();
    // Zero-filled and passed one byte short, so the name ends in a null even if gethostname cuts
    // it off.
    char host[256] = {0};
    ASSERT_EQ(::gethostname(host, sizeof host - 1), 0);
    EXPECT_EQ(s.computer, host);
    EXPECT_FALSE(s.os.empty());
    EXPECT_FALSE(s.language.empty());
    EXPECT_TRUE(std::regex_match(s.processor, std::regex(".*, .*, ~[0-9]+ Mhz"))) << s.processor;
    EXPECT_TRUE(std::regex_match(s.memory, std::regex("physical [0-9]+\\.[0-9] mb \\(available [0-9]+\\.[0-9] mb\\), "
                                                      "virtual [0-9]+\\.[0-9] mb \\(available [0-9]+\\.[0-9] mb\\)")))
        << s.memory;
    // A plain "Unknown" is accepted too, so the test also passes where no graphics details are
    // reported.
    EXPECT_TRUE(s.video == "Unknown" ||
                std::regex_match(s.video, std::regex(".+, D3D Driver: .*, Version: [0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+, "
                                                     "MaxSimultaneousTextures: [0-9]+")))
        << s.video;
    // Prints the actual values, because the patterns above say nothing about whether they fit the
    // machine.
    std::printf("summary: %s | %s | %s | %s | %s\n", s.os.c_str(), s.language.c_str(), s.processor.c_str(),
                s.video.c_str(), s.memory.c_str());
}

}  // namespace
