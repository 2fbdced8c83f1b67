// The dialog conversion with the real ffmpeg, and its failures with a
// stand-in that refuses a file.
#include "pipeline/dialog_audio_win32.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "common/file_io_win32.h"
#include "common/unique_handle.h"
#include "gamedata/file_hash_win32.h"
#include "gamedata/game_data_check_win32.h"
#include "gamedata/repair_plan_win32.h"
#include "logging/child_process_win32.h"
#include "pipeline/dialog_audio_batches.h"
#include "support/broken_listing_win32.h"
#include "support/log_capture_win32.h"
#include "support/system_error_win32.h"

namespace {

// WAV numbers are stored low byte first, whatever the machine's own order.
void put16(std::string* s, std::uint16_t v) {
    s->push_back(static_cast<char>(v & 0xFF));
    s->push_back(static_cast<char>(v >> 8));
}
void put32(std::string* s, std::uint32_t v) {
    put16(s, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(s, static_cast<std::uint16_t>(v >> 16));
}
// Each byte goes through an unsigned type because char may be signed: 0xAC would otherwise widen
// to a negative number and set all the higher bits. The top byte is widened to 32 bits before the
// shift, so it cannot reach a sign bit. The caller makes sure that four bytes are there.
std::uint32_t get32(const std::string& s, std::size_t at) {
    return static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8 |
           static_cast<std::uint8_t>(s[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<std::uint8_t>(s[at + 3])) << 24;
}
std::uint16_t get16(const std::string& s, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(s[at]) | static_cast<std::uint8_t>(s[at + 1]) << 8);
}

// A PCM WAV file of a quarter second of a rising ramp; extra_chunk adds a
// LIST chunk before the data, as many editors write.
std::string make_wav(std::uint16_t channels, std::uint32_t rate, std::uint16_t bits, bool extra_chunk) {
    const std::uint32_t frames = rate / 4;
    // Bytes of one frame, that is one sample for each channel: 2 channels of 16 bits make 4.
    const std::uint16_t block = static_cast<std::uint16_t>(channels * bits / 8);
    std::string data;
    for (std::uint32_t f = 0; f < frames; ++f) {
        // Samples are interleaved, and every channel of a frame gets the same value.
        for (std::uint16_t c = 0; c < channels; ++c) {
            if (bits == 8) {
                data.push_back(static_cast<char>(f & 0xFF));
            } else {
                // The ramp passes 16 bits after 1024 frames and starts again at 0; the 8-bit one
                // does so after 256.
                put16(&data, static_cast<std::uint16_t>(f * 64));
            }
        }
    }
    // The RIFF size counts from "WAVE" on, so the body is built first and its length is known when
    // the header is written.
    std::string body = "WAVEfmt ";
    // Length of the fmt fields that follow: 2 + 2 + 4 + 4 + 2 + 2 bytes.
    put32(&body, 16);
    put16(&body, 1);
    put16(&body, channels);
    put32(&body, rate);
    // Bytes per second: 44100 frames of 4 bytes give 176400.
    put32(&body, rate * block);
    put16(&body, block);
    put16(&body, bits);
    if (extra_chunk) {
        body += "LIST";
        // 12 bytes: "INFO", "ISFT" and the zero length of an empty entry. A reader that expects
        // the data at a fixed place fails on this chunk.
        put32(&body, 12);
        body += "INFOISFT";
        put32(&body, 0);
    }
    body += "data";
    // A chunk of odd length would need a pad byte after it. All formats used below give an even
    // length, for example 2756 bytes for 8-bit mono at 11025, so none is written.
    put32(&body, static_cast<std::uint32_t>(data.size()));
    body += data;
    std::string file = "RIFF";
    put32(&file, static_cast<std::uint32_t>(body.size()));
    return file + body;
}

// What read_wav found. For a file that is no WAV everything stays zero and consistent stays false.
struct wav_format {
    std::uint16_t format = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0, data_size = 0;
    bool consistent = false;
};

// Walks the chunks as a player would.
wav_format read_wav(const std::string& f) {
    wav_format w;
    if (f.size() < 12 || f.compare(0, 4, "RIFF") != 0 || f.compare(8, 4, "WAVE") != 0) return w;
    std::size_t at = 12;
    bool data_seen = false;
    // Goes on only while a whole chunk header of 8 bytes, the id and the size, is left.
    while (at + 8 <= f.size()) {
        const std::string id = f.substr(at, 4);
        const std::uint32_t size = get32(f, at + 4);
        if (id == "fmt ") {
            // The fields start after the 8-byte chunk header. The byte rate and the frame size, at
            // 16 and 20, are passed over.
            w.format = get16(f, at + 8);
            w.channels = get16(f, at + 10);
            w.rate = get32(f, at + 12);
            w.bits = get16(f, at + 22);
        } else if (id == "data") {
            w.data_size = size;
            // A data chunk that claims more bytes than the file holds counts as not seen.
            data_seen = at + 8 + size <= f.size();
        }
        // Chunks start at even offsets: one of 5 bytes is followed by a pad byte, so the step is 8
        // + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    // The data must hold whole frames and the RIFF size must reach exactly to the end of the file.
    // The channels are checked before the remainder, which would divide by zero without any.
    w.consistent = data_seen && w.channels > 0 && w.data_size % (w.channels * w.bits / 8) == 0 &&
                   get32(f, 4) + 8 == f.size();
    return w;
}

// A temporary folder with an empty Dialog folder in it and the paths the stage needs. The app
// folder is not made here although the marker belongs in it: tests that expect a marker rely on
// the stage to make it.
struct dialog_folder {
    temp_dir dir;
    launcher_config config;
    launcher_paths paths;
    dialog_folder(const std::wstring& ffmpeg) {
        paths.launcher_dir = dir.path();
        paths.dialog_path = dir / L"Dialog";
        paths.convert_marker_path = dir / L"app\\converted_dialog.txt";
        paths.ffmpeg_path = ffmpeg;
        CreateDirectoryW(paths.dialog_path.c_str(), nullptr);
    }
    std::wstring wav(const std::wstring& name) const { return paths.dialog_path + L"\\" + name; }
};

// Keeps only the low part of each unit, so it is right for ASCII text such as the file names used
// here.
std::string narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// The batches the stage makes of the folder's files on this machine.
std::vector<dialog_batch> batches_of(const dialog_folder& f, const std::vector<std::wstring>& order) {
    std::vector<std::wstring> sources;
    std::uint64_t bytes = 0;
    for (const std::wstring& name : order) {
        sources.push_back(f.wav(name));
        bytes += read_bytes(sources.back()).size();
    }
    SYSTEM_INFO info{};
    GetSystemInfo(&info);
    return plan_dialog_batches(sources, f.paths.ffmpeg_path.size(),
                               conversion_runs_at_once(info.dwNumberOfProcessors, bytes));
}

// A file's text made as large as the work that pays for a run of its own,
// so that a few such files take several runs at once.
std::string run_sized(const std::string& text) { return text + std::string(min_bytes_per_run - text.size(), '.'); }

// What the stand-in says of a file, on a line of its own.
std::string stand_in_says(const std::wstring& name) {
    // The tool's lines end in a bare LF and the launcher's own in CR LF, so comparing whole logs
    // also shows that the tool's text is passed on unchanged.
    if (name.find(L"broken") != std::wstring::npos) return narrow(name) + ": Invalid data found when processing input\n";
    if (name.find(L"note") != std::wstring::npos) return narrow(name) + ": a note\n";
    return "";
}

}  // namespace

TEST(DialogAudio, RealFfmpegConvertsEveryFileToMono16Bit22050) {
    const std::wstring ffmpeg = env_path("QOR_FFMPEG_EXE");
    if (ffmpeg.empty()) GTEST_SKIP() << "QOR_FFMPEG_EXE not set (scripts/test.sh provides it)";
    log_capture log;
    dialog_folder f(ffmpeg);
    // Enough files for runs of several files each on any machine.
    const struct {
        const wchar_t* name;
        std::string bytes;
    } files[] = {
        {L"stereo 44k.wav", make_wav(2, 44100, 16, false)}, {L"mono8bit.wav", make_wav(1, 11025, 8, false)},
        {L"with list.wav", make_wav(1, 22050, 16, true)},   {L"stereo 48k.wav", make_wav(2, 48000, 16, false)},
        {L"mono 44k.wav", make_wav(1, 44100, 16, false)},   {L"stereo 8bit.wav", make_wav(2, 22050, 8, false)},
    };
    // What the one-file command makes of each, in a folder of its own.
    temp_dir reference;
    for (const auto& file : files) {
        ASSERT_TRUE(write_bytes(f.wav(file.name), file.bytes));
        const std::wstring source = reference / file.name;
        ASSERT_TRUE(write_bytes(source, file.bytes));
        // The output name ends in ".out", which tells ffmpeg no format, so "-f wav" has to.
        const tool_result one = run_tool(ffmpeg,
                                         L"-y -hide_banner -nostdin -v error -nostats -i \"" + source +
                                             L"\" -ac 1 -ar 22050 -c:a pcm_s16le -f wav \"" + source + L".out\"",
                                         reference.path());
        ASSERT_EQ(one.exit_code, 0u);
    }
    ASSERT_TRUE(convert_dialog_audio(f.config, f.paths, launch_reporter{})) << log.text();
    for (const auto& file : files) {
        const std::wstring name = file.name;
        const std::string converted = read_bytes(f.wav(name));
        // Being converted together with others in one run must not change a single byte of a file.
        EXPECT_EQ(converted, read_bytes(reference / (name + L".out"))) << narrow(name);
        const wav_format w = read_wav(converted);
        EXPECT_EQ(w.format, 1) << "not PCM";
        EXPECT_EQ(w.channels, 1);
        EXPECT_EQ(w.rate, 22050u);
        EXPECT_EQ(w.bits, 16);
        EXPECT_TRUE(w.consistent);
        // 22050 / 4 is 5512 samples of 2 bytes, so 11024 bytes. The 64 bytes either way leave room
        // for 32 samples gained or lost in resampling.
        EXPECT_NEAR(w.data_size, 22050 / 4 * 2, 64);  // a quarter second survives
        EXPECT_FALSE(file_exists(f.wav(name + L".tmp")));
    }
    EXPECT_EQ(read_bytes(f.paths.convert_marker_path), "dialog conversion completed\n");
    const std::string text = log.text();
    // Position 0: the log has to begin with this line.
    EXPECT_EQ(text.find("Converting dialog WAV files...\r\n"), 0u) << text;
    EXPECT_NE(text.find("Converting stereo 44k.wav\r\n"), std::string::npos);
    EXPECT_NE(text.find("Dialog conversion complete. Marker written.\r\n"), std::string::npos);

    // With the marker in place nothing runs again.
    const std::size_t before = log.text().size();
    ASSERT_TRUE(convert_dialog_audio(f.config, f.paths, launch_reporter{}));
    EXPECT_EQ(log.text().substr(before), "Dialog conversion skipped (marker exists).\r\n");
}

TEST(DialogAudio, EveryFileIsConvertedAndNamedOnceInFolderOrderWithProgress) {
    log_capture log;
    dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
    // Stands in for the main window: only collects the posted progress.
    HWND window = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    ASSERT_TRUE(system_made(window, "CreateWindowExW"));
    // A slow first file makes later runs end first; what ffmpeg says of a
    // file comes after its batch's lines, never among another batch's.
    for (int i = 0; i < 9; ++i) {
        const std::wstring name = (i == 0 ? L"slow note " : i % 3 ? L"line " : L"note ") + std::to_wstring(i) + L".wav";
        ASSERT_TRUE(write_bytes(f.wav(name), run_sized("line " + std::to_string(i))));
    }
    const std::vector<std::wstring> order = listed_names(f.paths.dialog_path, L"*.wav");
    const launch_reporter reporter = make_reporter(window, 3);
    ASSERT_TRUE(convert_dialog_audio(f.config, f.paths, reporter)) << log.text();

    std::string expected = "Converting dialog WAV files...\r\n";
    for (const dialog_batch& batch : batches_of(f, order)) {
        std::string said;
        for (std::size_t i = batch.first; i < batch.first + batch.count; ++i) {
            expected += "Converting " + narrow(order[i]) + "\r\n";
            said += stand_in_says(order[i]);
        }
        expected += said;
    }
    for (const std::wstring& name : order) {
        const std::string digit(1, static_cast<char>(name[name.size() - 5]));
        EXPECT_EQ(read_bytes(f.wav(name)), "converted " + run_sized("line " + digit));
    }
    EXPECT_EQ(log.text(), expected + "Dialog conversion complete. Marker written.\r\n");
    EXPECT_TRUE(listed_names(f.paths.dialog_path, L"*.tmp").empty());

    // Counted up to the last figure, which is never dropped.
    std::vector<std::uint64_t> done;
    for (const job_report& report : take_reports(reporter.mailbox.get())) {
        if (report.kind != job_report_kind::progress) continue;
        EXPECT_EQ(report.progress.phase, launch_phase::converting_dialog);
        EXPECT_EQ(report.progress.total, 9u);
        done.push_back(report.progress.done);
    }
    MSG msg;
    std::size_t posted = 0;
    while (PeekMessageW(&msg, window, WM_LAUNCHER_PROGRESS, WM_LAUNCHER_PROGRESS, PM_REMOVE)) {
        EXPECT_EQ(msg.wParam, 3u);  // the job's number, and nothing to read through
        EXPECT_EQ(msg.lParam, 0);
        ++posted;
    }
    EXPECT_EQ(posted, done.size());
    ASSERT_FALSE(done.empty());
    EXPECT_EQ(done.front(), 0u);
    EXPECT_EQ(done.back(), 9u);
    EXPECT_TRUE(std::is_sorted(done.begin(), done.end()));
    DestroyWindow(window);
}

TEST(DialogAudio, AFailingFileStopsTheStageWithoutAMarker) {
    // With more than one run at once: the failing file in the middle of the
    // later batch while the earlier one is slow, and in the middle of the
    // earlier batch while the later one goes through.
    const std::vector<std::vector<const wchar_t*>> cases = {
        {L"a note.wav", L"b broken.wav", L"c.wav"},
        {L"1 slow.wav", L"2 note.wav", L"3.wav", L"4.wav", L"5 broken.wav", L"6.wav"},
        {L"1.wav", L"2 broken.wav", L"3 note.wav", L"4.wav", L"5 note.wav", L"6.wav"},
    };
    for (const std::vector<const wchar_t*>& names : cases) {
        log_capture log;
        dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
        for (const wchar_t* name : names) ASSERT_TRUE(write_bytes(f.wav(name), run_sized("original")));
        const std::vector<std::wstring> order = listed_names(f.paths.dialog_path, L"*.wav");
        EXPECT_FALSE(convert_dialog_audio(f.config, f.paths, launch_reporter{}));

        // Batches before the failing one: their files named in folder order,
        // then what ffmpeg said of them. The failing batch: a WARNING and
        // its run's text (up to the file it stopped at), then its files one
        // run each, the failing one named last, right before its error and
        // the ERROR; nothing of the batches after it.
        std::string expected = "Converting dialog WAV files...\r\n";
        bool before = true;
        for (const dialog_batch& batch : batches_of(f, order)) {
            if (!before) break;
            const auto first = order.begin() + static_cast<std::ptrdiff_t>(batch.first);
            const auto end = first + static_cast<std::ptrdiff_t>(batch.count);
            const auto broken = std::find_if(first, end, [](const std::wstring& n) { return n.find(L"broken") != std::wstring::npos; });
            std::string said;
            for (auto n = first; n != (broken == end ? end : broken + 1); ++n) said += stand_in_says(*n);
            if (broken == end) {
                for (auto n = first; n != end; ++n) expected += "Converting " + narrow(*n) + "\r\n";
                expected += said;
                continue;
            }
            before = false;
            expected += batch.count == 1 ? "WARNING: ffmpeg failed on " + narrow(*first) + "; converting it again on its own.\r\n"
                                         : "WARNING: ffmpeg failed on " + narrow(*first) + " to " + narrow(end[-1]) +
                                               " in one run; converting them one at a time.\r\n";
            expected += said;
            for (auto n = first; n != broken + 1; ++n) expected += "Converting " + narrow(*n) + "\r\n" + stand_in_says(*n);
        }
        before = true;
        for (const std::wstring& name : order) {
            const bool broken = name.find(L"broken") != std::wstring::npos;
            EXPECT_TRUE(read_bytes(f.wav(name)) ==
                        (before && !broken ? "converted " + run_sized("original") : run_sized("original")))
                << narrow(name);
            if (broken) before = false;
        }
        EXPECT_EQ(log.text(), expected + "ERROR: ffmpeg conversion failed.\r\n");
        EXPECT_TRUE(listed_names(f.paths.dialog_path, L"*.tmp").empty());
        EXPECT_FALSE(file_exists(f.paths.convert_marker_path));
    }
}

TEST(DialogAudio, ALockedFileCannotBeReplacedAndItsTemporaryFileGoes) {
    log_capture log;
    dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
    ASSERT_TRUE(write_bytes(f.wav(L"locked.wav"), "original"));
    unique_hfile holder(
        CreateFileW(f.wav(L"locked.wav").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    ASSERT_TRUE(system_made(holder, "CreateFileW"));
    EXPECT_FALSE(convert_dialog_audio(f.config, f.paths, launch_reporter{}));
    holder.close();
    EXPECT_NE(log.text().find("ERROR: failed to replace WAV with converted output.\r\n"), std::string::npos)
        << log.text();
    EXPECT_EQ(read_bytes(f.wav(L"locked.wav")), "original");
    EXPECT_FALSE(file_exists(f.wav(L"locked.wav.tmp")));
}

TEST(DialogAudio, SkipsAndEmptyFolders) {
    log_capture log;
    dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
    f.config.convert_dialog = false;
    EXPECT_TRUE(convert_dialog_audio(f.config, f.paths, launch_reporter{}));
    f.config.convert_dialog = true;
    // Nothing lies at this path, while the Dialog folder does exist, so it is ffmpeg that is
    // missing.
    f.paths.ffmpeg_path = f.dir / L"utils\\ffmpeg.x86_64.exe";
    EXPECT_TRUE(convert_dialog_audio(f.config, f.paths, launch_reporter{}));
    // Neither skip may leave a marker, because with one the stage would also be skipped once it is
    // enabled and has its ffmpeg.
    EXPECT_FALSE(file_exists(f.paths.convert_marker_path));
    f.paths.ffmpeg_path = env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe";
    CreateDirectoryW(f.wav(L"folder.wav").c_str(), nullptr);  // a folder is not a file to convert
    EXPECT_TRUE(convert_dialog_audio(f.config, f.paths, launch_reporter{}));
    EXPECT_TRUE(file_exists(f.paths.convert_marker_path));
    // The folder gets no "Converting" line of its own, and the line about finding no WAV files,
    // which an empty Dialog folder gives, does not appear either.
    EXPECT_EQ(log.text(),
              "Dialog conversion disabled.\r\n"
              "Dialog conversion skipped (missing Dialog dir or ffmpeg).\r\n"
              "Converting dialog WAV files...\r\n"
              "Dialog conversion complete. Marker written.\r\n");
}

// The dialog folder inside the assets folder, every file recorded as the
// setup gave it: a conversion that ends part way must leave the record
// true, so the next launch converts the rest instead of calling the
// converted files damaged and unpacking the setup again.
TEST(DialogAudio, AConversionThatEndsPartWayLeavesTheRecordTrue) {
    struct row {
        const char* name;
        std::vector<const wchar_t*> files;
        bool stop_after_first;  // else: ffmpeg cannot read the last file
    };
    const row rows[] = {
        {"stopped after the first batch", {L"1.wav", L"2.wav", L"3.wav", L"4 stall.wav"}, true},
        {"a file ffmpeg cannot read", {L"1.wav", L"2.wav", L"3.wav", L"4 broken.wav"}, false},
    };
    for (const row& r : rows) {
        log_capture log;
        dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
        f.paths.assets_path = f.dir / L"app";
        f.paths.gamedata_path = f.dir / L"app\\gamedata.bin";
        f.paths.dialog_path = f.dir / L"app\\Dialog";
        ASSERT_TRUE(system_made(make_dirs(f.paths.dialog_path), "make_dirs"));
        ASSERT_TRUE(write_bytes(f.paths.gamedata_path, "data"));
        game_data_record record{record_source_kind::setup, f.dir / L"setup_qor.exe", {}, {}};
        std::vector<char> buffer;
        for (const wchar_t* name : r.files) ASSERT_TRUE(write_bytes(f.wav(name), run_sized("original")));
        for (const std::wstring& path : {f.paths.gamedata_path, f.wav(r.files[0]), f.wav(r.files[1]),
                                         f.wav(r.files[2]), f.wav(r.files[3])}) {
            file_hash hash;
            ASSERT_TRUE(hash_file(path, nullptr, &buffer, &hash));
            std::wstring relative;
            ASSERT_TRUE(recordable_path(f.paths, path, &relative));
            record.files.push_back({relative, hash.bytes, hash.digest});
        }
        ASSERT_TRUE(save_game_data_record(f.paths, record));
        const std::vector<std::wstring> order = listed_names(f.paths.dialog_path, L"*.wav");
        ASSERT_GT(batches_of(f, order).size(), 1u) << "one run at once: nothing to stop between batches";

        unique_handle stop(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        // Stops once the first file is converted, while the last batch stalls.
        std::thread watcher([&] {
            for (int i = 0; r.stop_after_first && i < 1500 && read_bytes(f.wav(order[0])) == run_sized("original"); ++i) {
                Sleep(20);
            }
            if (r.stop_after_first) SetEvent(stop.get());
        });
        EXPECT_FALSE(convert_dialog_audio(f.config, f.paths, launch_reporter{}, stop.get())) << r.name;
        watcher.join();
        ASSERT_TRUE(read_bytes(f.wav(order[0])) == "converted " + run_sized("original")) << r.name;
        ASSERT_TRUE(read_bytes(f.wav(order.back())) == run_sized("original")) << r.name;

        const std::size_t before = log.text().size();
        EXPECT_TRUE(damaged_before_launch(f.paths).empty()) << r.name;
        EXPECT_EQ(log.text().find("missing or damaged", before), std::string::npos) << r.name << log.text();
        EXPECT_FALSE(file_exists(f.paths.convert_marker_path)) << r.name;
    }
}

TEST(DialogAudio, UnwritableMarkerIsWarnedAboutAndTheStageStillSucceeds) {
    log_capture log;
    dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
    // CreateDirectoryW makes one level at a time, so the parent comes first.
    CreateDirectoryW((f.dir / L"app").c_str(), nullptr);
    CreateDirectoryW(f.paths.convert_marker_path.c_str(), nullptr);  // a folder where the marker goes
    EXPECT_TRUE(convert_dialog_audio(f.config, f.paths, launch_reporter{}));
    const std::string text = log.text();
    const std::size_t warning = text.find("WARNING: failed to write the dialog conversion marker");
    EXPECT_NE(warning, std::string::npos) << text;
    // The closing line is logged in this case as well, after the warning.
    EXPECT_LT(warning, text.find("Dialog conversion complete. Marker written.\r\n"));
    EXPECT_NE(text.find("No dialog WAV files found.\r\n"), std::string::npos);
}

// A dialog folder that cannot be read to its end leaves the stage failed and
// no marker: the files not listed would never be converted.
TEST(DialogAudio, AListingThatBreaksOffFailsTheStageWithoutAMarker) {
    log_capture log;
    dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
    for (const wchar_t* name : {L"1.wav", L"2.wav", L"3.wav", L"4.wav"}) ASSERT_TRUE(write_bytes(f.wav(name), "original"));
    bool converted = true;
    {
        // The block ends this object's life right after the stage, before the test lists the
        // folder itself further down.
        const broken_listings broken(2);
        converted = convert_dialog_audio(f.config, f.paths, launch_reporter{});
    }
    EXPECT_FALSE(converted);
    EXPECT_FALSE(file_exists(f.paths.convert_marker_path));
    const std::string expected = "Converting dialog WAV files...\r\nERROR: could not list the dialog folder " +
                                 narrow(f.paths.dialog_path) + " (GetLastError=64) ";
    // Only the beginning is compared; the text after the error code is left open.
    EXPECT_EQ(log.text().substr(0, expected.size()), expected) << log.text();
    for (const std::wstring& name : listed_names(f.paths.dialog_path, L"*.wav")) {
        // Files that were listed before the break must not have been converted either.
        EXPECT_EQ(read_bytes(f.wav(name)), "original") << narrow(name);
    }
}


// Where the WAV's path leaves no room for ".tmp", the temporary path would
// be the WAV itself: it is skipped, never converted over or deleted.
TEST(DialogAudio, AWavWhoseTemporaryPathWouldNotFitIsSkippedAndKept) {
    log_capture log;
    dialog_folder f(env_path("QOR_TOOLS_DIR") + L"\\ffmpeg-stand-in.exe");
    std::wstring deep = f.dir.path();
    for (int level = 0; deep.size() < 900; ++level) {
        deep += std::wstring(100, static_cast<wchar_t>(L'a' + level)) + L"\\";
        ASSERT_TRUE(system_made(CreateDirectoryW((L"\\\\?\\" + deep).c_str(), nullptr), "CreateDirectoryW"));
    }
    f.paths.dialog_path = deep + L"Dialog";
    ASSERT_TRUE(system_made(CreateDirectoryW((L"\\\\?\\" + f.paths.dialog_path).c_str(), nullptr), "CreateDirectoryW"));
    const std::wstring name = std::wstring(1037 - f.paths.dialog_path.size() - 5, L'w') + L".wav";
    const std::wstring wav = f.paths.dialog_path + L"\\" + name;
    ASSERT_EQ(wav.size(), 1037u);
    ASSERT_TRUE(write_bytes(L"\\\\?\\" + wav, "original"));

    EXPECT_TRUE(convert_dialog_audio(f.config, f.paths, launch_reporter{})) << log.text();
    EXPECT_EQ(read_bytes(L"\\\\?\\" + wav), "original");
    EXPECT_NE(log.text().find("WARNING: skipped " + narrow(wav) +
                              ": the path of its converted copy would be too long.\r\n"),
              std::string::npos)
        << log.text();
}
