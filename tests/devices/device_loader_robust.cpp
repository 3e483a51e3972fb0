// Random, mutated and truncated descriptions end in one clean device file
// error (or load), never in a crash; run under AddressSanitizer in CI.
#include <gtest/gtest.h>

#include <random>

#include "device_test_support.h"
#include "devices/device_check.h"

using namespace passlib;

namespace {

// Loads the text with every form; a failure must be a device file error
// with its one-line text. Returns whether the full form loaded.
bool loads_cleanly(const std::string& text) {
    bool full = false;
    for (device_form form : {device_form::full, device_form::vecgrade, device_form::reduce}) {
        std::istringstream in(text);
        try {
            auto d = read_device(in, form);
            if (form == device_form::full) {
                full = true;
                (void)devices::check_model(*d);  // the checks must cope with any model too
                (void)device_text(*d);
            }
        } catch (const pass_error& e) {
            EXPECT_EQ(e.family(), message_family::device_file) << e.text();
            EXPECT_NE(e.text().find("Device file error: "), std::string::npos);
        }
    }
    return full;
}

std::vector<std::string> fixture_texts() {
    std::vector<std::string> texts;
    for (const auto& f : devtest::dev_files(VOLM_FIXTURE_DIR)) texts.push_back(devtest::read_text(f));
    return texts;
}

TEST(DeviceRobust, EveryTruncationFailsCleanly) {
    for (const auto& text : fixture_texts()) {
        auto whole = devtest::load_text(text);
        // The description ends with its last record; a cut before that
        // point must fail, a cut after it (in the closing comment) loads
        // the same model.
        for (std::size_t n = 0; n < text.size(); ++n) {
            const std::string cut = text.substr(0, n);
            std::istringstream in(cut);
            try {
                auto d = read_device(in);
                EXPECT_TRUE(same_device(*d, *whole)) << "cut at " << n;
            } catch (const pass_error& e) {
                EXPECT_EQ(e.family(), message_family::device_file);
                EXPECT_TRUE(e.number() == 14 || e.number() == 2 || e.number() == 0 || e.number() == 15)
                    << "cut at " << n << ": " << e.text();
            }
        }
    }
}

TEST(DeviceRobust, MutatedDescriptionsFailCleanly) {
    std::mt19937 random(12345);
    const auto texts = fixture_texts();
    const std::string alphabet = "0123456789-&'\". \nABCDEFGIKLNOPRSTUVWXY\x01\r\x1a";
    int loaded = 0;
    for (int round = 0; round < 3000; ++round) {
        std::string text = texts[random() % texts.size()];
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = random() % text.size();
            switch (random() % 3) {
            case 0: text[at] = alphabet[random() % alphabet.size()]; break;
            case 1: text.erase(at, 1 + random() % 8); break;
            default: text.insert(at, 1, alphabet[random() % alphabet.size()]); break;
            }
        }
        loaded += loads_cleanly(text);
    }
    EXPECT_GT(loaded, 0) << "some mutations only touch comments and still load";
}

TEST(DeviceRobust, RandomTokenSoupFailsCleanly) {
    std::mt19937 random(777);
    const char* tokens[] = {"'X'", "PAL", "FPLA", "PROM", "0", "1", "-1", "32767", "99999", "&777", "64",
                            "I", "O", "P", "F", "N", "Y", "T", "E", "S", "C", "X", "D", "A", "R", ".", "\"c\n"};
    for (int round = 0; round < 3000; ++round) {
        std::string text = "'R' ";
        text += tokens[1 + random() % 3];
        const int n = static_cast<int>(random() % 80);
        for (int i = 0; i < n; ++i) {
            text += ' ';
            text += tokens[random() % std::size(tokens)];
        }
        text += '\n';
        loads_cleanly(text);
    }
}

}  // namespace
