// alturo-batch's outputs against what a shared folder or an unlucky user puts in their way:
// links planted beside them, devices and pipes, two runs writing one name, a full disk,
// signals in the middle of a run.
#include <gtest/gtest.h>

#include "BatchProcess.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The folder of sample data is supplied to the build as a macro.
const std::string Data = ALTURO_BATCH_TEST_DATA;
const std::string Levels = Data + "/levels_nezd.csv";

// A survey of `count` points, enough for a run that takes a while.
std::string LongSurvey(const TTempFolder &folder, int count) {
    // A survey of `count` points, written to long.csv in the test's folder.
    const std::string path = folder / "long.csv";
    std::ofstream out(path);
    for (int k = 0; k < count; ++k)
        out << 1000 + k * 0.5 << ',' << 500 + (k % 100) << ',' << (k % 997) * 0.125 << ",P\n";
    return path;
}

// A pipe whose reader has gone, as after `| head -1` or `| true`.
struct TClosedPipe {
    TClosedPipe() {
        // Closing the read end at once means every later write to WriteEnd fails with EPIPE, or
        // raises SIGPIPE in the writer.
        int ends[2];
        if (::pipe(ends) != 0)
            ADD_FAILURE() << "no pipe: " << std::strerror(errno);
        ::close(ends[0]);
        WriteEnd = ends[1];
    }
    ~TClosedPipe() { ::close(WriteEnd); }
    // Copying is deleted so that the write end is closed exactly once, by the destructor.
    TClosedPipe(const TClosedPipe &) = delete;
    TClosedPipe &operator=(const TClosedPipe &) = delete;
    int WriteEnd = -1;
};

// lstat does not follow a link, so a symbolic link at path is reported as a link and never as its
// target.
bool IsKind(const std::string &path, mode_t kind) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && (status.st_mode & S_IFMT) == kind;
}

// The names in the folder that are none of `known`.
std::vector<std::string> Others(const TTempFolder &folder, const std::vector<std::string> &known) {
    // Lists the names of files an aborted or failing run may have left behind, such as temporary
    // files.
    std::vector<std::string> others;
    for (const auto &entry : fs::directory_iterator(folder.Path))
        if (std::find(known.begin(), known.end(), entry.path().filename()) == known.end())
            others.push_back(entry.path().filename());
    return others;
}

} // namespace

// The victim still holding "victim" shows that neither .partial name was written through. Each
// output's ending shows that it was written whole.
TEST(BatchOutput, ALinkPlantedBesideTheOutputIsNeverFollowed) {
    const TTempFolder folder("planted");
    std::ofstream(folder / "victim") << "victim";
    // The names the temporary files once had, made to lead to the victim.
    fs::create_symlink("victim", folder / "out.dxf.partial");
    fs::create_symlink("victim", folder / "out.svg.partial");
    const TRun run = RunBatch({Levels, "-o", folder / "out.dxf", "--svg", folder / "out.svg"});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_EQ(Slurp(folder / "victim"), "victim");
    EXPECT_TRUE(Slurp(folder / "out.dxf").ends_with("EOF\n"));
    EXPECT_TRUE(Slurp(folder / "out.svg").ends_with("</svg>\n"));
}

TEST(BatchOutput, ALinkAtTheOutputNameLeadsToTheFileThatIsWritten) {
    const TTempFolder folder("link");
    fs::create_directory(folder.Path / "drawings");
    // out.dxf is a link to drawings/site.dxf, which does not exist yet. The run must write that
    // target and keep the link in place.
    fs::create_symlink("drawings/site.dxf", folder / "out.dxf");
    ASSERT_EQ(RunBatch({Levels, "-o", folder / "out.dxf"}).Exit, 0);
    EXPECT_TRUE(fs::is_symlink(folder / "out.dxf"));
    EXPECT_TRUE(Slurp(folder / "drawings/site.dxf").ends_with("EOF\n"));
}

TEST(BatchOutput, PipesAndDevicesAreWrittenAsTheyAreNeverReplaced) {
    const TTempFolder folder("devices");
    const std::string fifo = folder / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the reader has to run
    // alongside the batch.
    auto reader = std::async(std::launch::async, [&] { return Slurp(fifo); });
    const TRun run = RunBatch({Levels, "-o", fifo});
    EXPECT_EQ(run.Exit, 0) << run.Err;
    EXPECT_TRUE(reader.get().ends_with("EOF\n"));
    // The output must still be a pipe afterwards, not a regular file put in its place.
    EXPECT_TRUE(IsKind(fifo, S_IFIFO)) << "the pipe was replaced by a file";

    if (fs::exists("/dev/full")) {
        const TRun full = RunBatch({Levels, "-o", "/dev/full", "--quiet"});
        // The device has no space, so the run fails with exit 1 and says no file was written.
        EXPECT_EQ(full.Exit, 1);
        EXPECT_EQ(full.Err, std::string("Cannot write file \"/dev/full\": ") +
                                std::strerror(ENOSPC) + ".\nNo file was written.\n");
    }
    // A device node of our own, so that no test ever risks the system's /dev/null.
    const std::string device = folder / "null";
    if (::mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        GTEST_SKIP() << "cannot make a device node here: " << std::strerror(errno);
    EXPECT_EQ(RunBatch({Levels, "--svg", device}).Exit, 0);
    // Writing to a character device must likewise leave the device node in place.
    EXPECT_TRUE(IsKind(device, S_IFCHR)) << "the device was replaced by a file";
}

// Two runs that write the same name at once must leave exactly one of their whole results, never a
// mixture. A survey of 20000 points keeps the two runs overlapping.
TEST(BatchOutput, TwoRunsWritingOneNameEachLandWhole) {
    const TTempFolder folder("together");
    const std::string survey = LongSurvey(folder, 20000);
    // The runs differ only in decimals, so their drawings differ and can be told apart.
    const std::vector<std::string> first = {survey, "--decimals", "1"};
    const std::vector<std::string> second = {survey, "--decimals", "3"};
    const auto with = [](std::vector<std::string> args, const std::string &out) {
        args.insert(args.end(), {"-o", out, "--quiet"});
        return args;
    };
    // The references are each written to their own name first.
    ASSERT_EQ(RunBatch(with(first, folder / "first.dxf")).Exit, 0);
    ASSERT_EQ(RunBatch(with(second, folder / "second.dxf")).Exit, 0);
    const std::string one = Slurp(folder / "first.dxf");
    const std::string other = Slurp(folder / "second.dxf");

    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        TBatchProcess a(with(first, folder / "shared.dxf"));
        TBatchProcess b(with(second, folder / "shared.dxf"));
        EXPECT_EQ(a.Wait().Exit, 0);
        EXPECT_EQ(b.Wait().Exit, 0);
        const std::string shared = Slurp(folder / "shared.dxf");
        EXPECT_TRUE(shared == one || shared == other)
            << "a mixture of " << shared.size() << " bytes";
    }
    // Nothing beyond the four known files may be left, so no temporary file survives.
    EXPECT_EQ(Others(folder, {"long.csv", "first.dxf", "second.dxf", "shared.dxf"}),
              std::vector<std::string>{});
}

TEST(BatchOutput, ASignalEndsTheRunLeavingTheFilesThatWereThere) {
    const TTempFolder folder("signals");
    const std::string survey = LongSurvey(folder, 50000);
    std::ofstream(folder / "out.dxf") << "earlier drawing";
    std::ofstream(folder / "calls.txt") << "earlier trace";
    // Every signal that ends a process and can be caught, those a user sends and those the
    // program's own writing or timers raise.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGALRM, SIGUSR1, SIGUSR2, SIGVTALRM,
                             SIGPROF, SIGABRT}) {
        SCOPED_TRACE(strsignal(signal));
        TBatchProcess run({survey, "-o", folder / "out.dxf", "--trace", folder / "calls.txt"});
        // Once its temporary trace stands beside the old one, the run is under way.
        const auto start = std::chrono::steady_clock::now();
        // Polls every millisecond, for at most 60 seconds, until some unknown name appears in the
        // folder.
        while (Others(folder, {"long.csv", "out.dxf", "calls.txt"}).empty() &&
               std::chrono::steady_clock::now() - start < std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(run.Pid(), signal);
        const TRun ended = run.Wait();
        // The expected status is 128 plus the signal number. For example, SIGINT (2) gives 130.
        EXPECT_EQ(ended.Exit, 128 + signal) << ended.Err;
        EXPECT_EQ(Others(folder, {"long.csv", "out.dxf", "calls.txt"}), std::vector<std::string>{})
            << "a temporary file was left";
        // The earlier drawing and trace must come through untouched, with no temporary files left
        // beside them.
        EXPECT_EQ(Slurp(folder / "out.dxf"), "earlier drawing");
        EXPECT_EQ(Slurp(folder / "calls.txt"), "earlier trace");
    }
}

TEST(BatchOutput, AFailureAfterSomeOutputsWereWrittenSaysWhich) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    const TTempFolder folder("partly");
    const TRun run = RunBatch({Levels, "-o", folder / "out.dxf", "--trace", folder / "calls.txt",
                               "--svg", "/dev/full", "--quiet"});
    EXPECT_EQ(run.Exit, 1);
    // The message lists the outputs that were written, trace first and then the drawing, followed
    // by the one that was not.
    EXPECT_EQ(run.Err, std::string("Cannot write file \"/dev/full\": ") + std::strerror(ENOSPC) +
                           ".\nWritten: \"" + folder / "calls.txt" + "\", \"" + folder / "out.dxf" +
                           "\". Not written: \"/dev/full\".\n");
    // The outputs written before the failure are kept complete.
    EXPECT_TRUE(Slurp(folder / "out.dxf").ends_with("EOF\n"));
}

TEST(BatchOutput, AReportThatCannotBePrintedSaysWhy) {
    const TClosedPipe closed;
    TRunSetting full;
    full.StdoutFile = "/dev/full";
    // A closed pipe stands in for a reader that quits early.
    TRunSetting pipe; // alturo-batch --list | head -1
    pipe.StdoutFd = closed.WriteEnd;
    const struct {
        const char *What;
        TRunSetting Setting;
        int Errno;
    } cases[] = {{"--list", full, ENOSPC}, {"--help", full, ENOSPC}, {"--list", pipe, EPIPE}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.What) + " " + std::strerror(c.Errno));
        if (c.Setting.StdoutFile == "/dev/full" && !fs::exists("/dev/full"))
            continue;
        const TRun run = RunBatch({Levels, c.What}, c.Setting);
        // Exit 1 with a message, rather than death by SIGPIPE, shows that the broken pipe is
        // reported as a write error.
        EXPECT_EQ(run.Exit, 1);
        EXPECT_EQ(run.Err, std::string("Cannot write to standard output: ") +
                               std::strerror(c.Errno) + ".\n");
    }
}

TEST(BatchOutput, AClosedStandardErrorCostsNoFile) {
    // alturo-batch survey.csv -o x.dxf 2>&1 | true
    const TTempFolder folder("closed");
    const TClosedPipe closed;
    TRunSetting setting;
    // Both standard output and standard error lead to the closed pipe, so the run's summary cannot
    // be shown at all.
    setting.StdoutFd = setting.StderrFd = closed.WriteEnd;
    const TRun run = RunBatch({LongSurvey(folder, 2000), "-o", folder / "x.dxf"}, setting);
    // The run fails with exit 1, yet the drawing is still written whole.
    EXPECT_EQ(run.Exit, 1) << "the summary could not be shown";
    EXPECT_TRUE(Slurp(folder / "x.dxf").ends_with("EOF\n"));
}

TEST(BatchOutput, AFileSizeLimitIsAWriteErrorOfThatOutput) {
    // (ulimit -f 1000; alturo-batch long.csv -o x.dxf)
    const TTempFolder folder("limit");
    const std::string survey = LongSurvey(folder, 50000);
    std::ofstream(folder / "x.dxf") << "earlier drawing";
    TRunSetting limited;
    // A 1000 KiB limit, which a drawing of 50000 points exceeds, so writing fails with EFBIG.
    limited.FileSizeLimit = 1000 * 1024;
    const TRun run = RunBatch({survey, "-o", folder / "x.dxf", "--quiet"}, limited);
    EXPECT_EQ(run.Exit, 1);
    EXPECT_EQ(run.Err, "Cannot write file \"" + folder / "x.dxf" + "\": " + std::strerror(EFBIG) +
                           ".\nNo file was written.\n");
    // The earlier drawing is kept, and no partial file remains beside it.
    EXPECT_EQ(Slurp(folder / "x.dxf"), "earlier drawing");
    EXPECT_EQ(Others(folder, {"long.csv", "x.dxf"}), std::vector<std::string>{});
}

TEST(BatchOutput, RootReplacingAnotherUsersDrawingLeavesItTheirs) {
    // echo a > f.dxf; chown nobody f.dxf; chmod 640 f.dxf; alturo-batch in.csv -o f.dxf
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a file to another user";
    constexpr uid_t Nobody = 65534;
    const TTempFolder folder("owner");
    const std::string drawing = folder / "f.dxf";
    std::ofstream(drawing) << "a\n";
    ASSERT_EQ(::chown(drawing.c_str(), Nobody, Nobody), 0);
    ::chmod(drawing.c_str(), 0640);
    ASSERT_EQ(RunBatch({Levels, "-o", drawing}).Exit, 0);
    struct stat status {};
    ASSERT_EQ(::stat(drawing.c_str(), &status), 0);
    EXPECT_EQ(status.st_uid, Nobody);
    EXPECT_EQ(status.st_gid, Nobody);
    // Masking with 07777 compares the permission bits together with the setuid, setgid and sticky
    // bits, all of which must stay 0640.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_TRUE(Slurp(drawing).ends_with("EOF\n"));
}

// Every case must stop with exit 2 before writing anything, leaving the survey unchanged and
// adding no files. Names are compared as files, so "." in a path, a symbolic link and a hard link
// to the point file are all recognised.
TEST(BatchOutput, OutputsThatNameOneFileOrThePointFileAreRefusedBeforeAnythingIsWritten) {
    const TTempFolder folder("collide");
    const std::string survey = folder / "survey.csv";
    fs::copy_file(Levels, survey);
    const std::string points = Slurp(survey);
    fs::create_hard_link(survey, folder / "hard.csv");
    // link.dxf leads to drawing.dxf, which does not exist yet, so even a dangling link must match
    // the name it leads to.
    fs::create_symlink("drawing.dxf", folder / "link.dxf");
    const std::string x = folder / "x.dxf";
    // A different spelling of x.dxf.
    const std::string same = folder.Path / "." / "x.dxf";
    const struct {
        std::vector<std::string> Args;
        std::string Err;
    } cases[] = {
        {{"-o", x, "--svg", x}, "-o \"" + x + "\" and --svg \"" + x + "\" name the same file.\n"},
        {{"-o", x, "--trace", same},
         "-o \"" + x + "\" and --trace \"" + same + "\" name the same file.\n"},
        {{"--svg", folder / "link.dxf", "-o", folder / "drawing.dxf"},
         "-o \"" + folder / "drawing.dxf" + "\" and --svg \"" + folder / "link.dxf" +
             "\" name the same file.\n"},
        {{"-o", x, "--trace", survey}, "--trace \"" + survey + "\" names the point file itself.\n"},
        {{"--svg", folder / "hard.csv"},
         "--svg \"" + folder / "hard.csv" + "\" names the point file itself.\n"},
        {{"--overlap-report", x, "-o", same},
         "-o \"" + same + "\" and --overlap-report \"" + x + "\" name the same file.\n"},
        {{"--overlap-report", survey},
         "--overlap-report \"" + survey + "\" names the point file itself.\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Err);
        std::vector<std::string> args = c.Args;
        args.insert(args.begin(), survey);
        const TRun run = RunBatch(args);
        EXPECT_EQ(run.Exit, 2);
        EXPECT_EQ(run.Err, c.Err);
        EXPECT_EQ(Slurp(survey), points);
        EXPECT_EQ(Others(folder, {"survey.csv", "hard.csv", "link.dxf"}),
                  std::vector<std::string>{});
    }
    // A device takes more than one output: nothing is replaced there.
    EXPECT_EQ(RunBatch({survey, "-o", "/dev/null", "--svg", "/dev/null"}).Exit, 0);
}
