// The output does not depend on how many threads format it: every example
// file and a generated file of each format, in text, JSON lines and CSV (and
// text with the raw texts, and titles only), formatted on the decode thread
// and on pools of several threads, byte for byte.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "builders/RunVeyra.h"

namespace {

namespace fs = std::filesystem;

class OutputThreads : public ::testing::Test {
protected:
    void SetUp() override {
        m_Dir = fs::temp_directory_path() / ("veyra_threads_" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_Dir, ec);
    }
    // Runs a generator of bench/ (they write the benchmarks' inputs): bin/program before FILE after.
    std::string Generated(const std::string& program, const std::string& name, const std::string& before,
                          const std::string& after = "") {
        const fs::path file = m_Dir / name;
        const std::string cmd = std::string(ZYN_BIN_DIR) + "/" + program + " " + before + (before.empty() ? "" : " ") +
                                file.string() + (after.empty() ? "" : " " + after) + " >/dev/null";
        EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
        return file.string();
    }
    fs::path m_Dir;
};

TEST_F(OutputThreads, OutputIsTheSameWhateverTheNumberOfFormattingThreads) {
    std::vector<std::string> files;
    for (const auto& e : fs::directory_iterator(ZYN_SOURCE_DIR "/examples"))
        if (e.is_regular_file()) files.push_back(e.path().string());
    // Generated files long enough to fill many batches of the pool.
    files.push_back(Generated("gen_buzzard", "layer3.BUZ", "", "3000"));
    files.push_back(Generated("gen_ericsson_mtr", "large.bin", "bin", "1"));
    files.push_back(Generated("gen_ericsson_mtr", "large.MTR", "hex", "1"));
    files.push_back(Generated("gen_rohdeschwarz", "large.cmd", "", "2"));
    files.push_back(Generated("gen_zkcelltest", "large.txt", "dxc55", "1"));
    files.push_back(Generated("gen_zkcelltest", "large51.txt", "dxc51", "1"));
    files.push_back(Generated("gen_motorola", "large.msc", "large", "1"));
    files.push_back(Generated("gen_ericsson_mtr_ascii", "large_ascii.txt", "big", "1"));
    ASSERT_GE(files.size(), 10u);

    const std::vector<std::string> modes = {"--format text", "--format jsonl", "--format csv", "--raw",
                                            "--no-detail", "--format jsonl --raw"};
    for (const std::string& file : files) {
        for (const std::string& mode : modes) {
            SCOPED_TRACE(file + " " + mode);
            int status1 = 0;
            const std::string one = RunVeyra("decode --quiet --threads 1 " + mode + " '" + file + "'", status1);
            EXPECT_FALSE(one.empty());
            for (const char* threads : {"2", "5"}) {
                int status = 0;
                const std::string many =
                    RunVeyra("decode --quiet --threads " + std::string(threads) + " " + mode + " '" + file + "'", status);
                EXPECT_EQ(status, status1) << threads << " threads";
                // Not EXPECT_EQ on the texts: a difference would print megabytes.
                EXPECT_TRUE(many == one) << threads << " threads: " << many.size() << " bytes against " << one.size();
            }
        }
    }
}

TEST_F(OutputThreads, ThreadCountOutOfRangeIsAUsageError) {
    const std::string file = ZYN_SOURCE_DIR "/examples/rotadata_small.BUZ";
    for (const char* bad : {"0", "-1", "257", "x"}) {
        int status = 0;
        const std::string out = RunVeyra("decode --threads " + std::string(bad) + " " + file, status);
        EXPECT_NE(status, 0) << bad;
        EXPECT_TRUE(out.empty()) << bad;
    }
}

}  // namespace
