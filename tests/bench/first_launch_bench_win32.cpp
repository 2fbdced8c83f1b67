// A setup's first launch against what it cannot do without, in one run:
//   tools     the stand-in innoextract unpacking the setup into a folder,
//             then one ffmpeg process converting every dialog WAV
//   launcher  a first launch from a setup the search found, as a player
//             meets it: the headers read from the search's listing (taken
//             before, as the search takes it before Launch is pressed), then
//             provision_game_data (extract, merge with its flushes, record)
//             and convert_dialog_audio (batches, each WAV's record line)
//   picked    the same from a setup picked in the file dialog, which
//             provision_game_data lists at launch (one innoextract start more)
// The two launches take turns going first. The header listing is also timed
// alone, and read from the search's listing, beside the search's own
// question (the listing, against the bare -l asked before).
// The stand-in setup holds MIB of data in 10 MiB files, 200 small files and
// WAVS dialog WAVs of 2 s (their bytes avoid the stand-in's separators).
//   QOR_TOOLS_DIR=<tools> QOR_FFMPEG_EXE=<ffmpeg.exe> first_launch_bench [MIB] [WAVS] [ROUNDS]
//   (defaults 600, 40, 2; QOR_BENCH_SHA256=bcrypt: every digest through BCrypt)
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_tree_win32.h"
#include "common/file_io_win32.h"
#include "config/launcher_paths.h"
#include "gamedata/game_data_rules.h"
#include "gamedata/game_data_win32.h"
#include "gamedata/setup_headers_win32.h"
#include "gamedata/tree_removal_win32.h"
#include "logging/child_process_win32.h"
#include "logging/command_line.h"
#include "logging/log_sink.h"
#include "pipeline/dialog_audio_batches.h"
#include "pipeline/dialog_audio_win32.h"
#include "support/temp_dir_win32.h"

namespace {

void put(std::string* s, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) s->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 2 s of stereo 16-bit 44.1 kHz whose bytes hold no tab, line feed or
// carriage return, so the stand-in setup can carry it on one line.
std::string dialog_wav(int index) {
    const std::uint32_t data_bytes = 2 * 44100 * 4;
    std::string wav = "RIFF";
    put(&wav, 36 + data_bytes, 4);
    wav += "WAVEfmt ";
    put(&wav, 16, 4);
    put(&wav, 1, 2);
    put(&wav, 2, 2);
    put(&wav, 44100, 4);
    put(&wav, 44100 * 4, 4);
    put(&wav, 4, 2);
    put(&wav, 16, 2);
    wav += "data";
    put(&wav, data_bytes, 4);
    for (std::uint32_t i = 0; i < data_bytes; ++i) {
        char c = static_cast<char>((i * 7 + static_cast<std::uint32_t>(index) * 13) & 0x7F);
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
        wav.push_back(c);
    }
    return wav;
}

double median_of(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    const int mib = argc > 1 ? std::max(10, std::atoi(argv[1])) : 600;
    const int wavs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 40;
    const int rounds = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2;
    const std::wstring innoextract = env_path("QOR_TOOLS_DIR") + L"\\innoextract-stand-in.exe";
    const std::wstring ffmpeg = env_path("QOR_FFMPEG_EXE");
    if (ffmpeg.empty() || !is_file(innoextract)) {
        std::printf("set QOR_TOOLS_DIR (the stand-in innoextract) and QOR_FFMPEG_EXE\n");
        return 1;
    }
    log_sink_init();
    choose_sha256_from_environment();
    temp_dir base;
    std::string setup = "QOR STAND-IN SETUP\nfile\tgamedata.bin\tthe data\n";
    for (int i = 0; i < mib / 10; ++i) setup += "large\tapp\\data\\pack" + std::to_string(i) + ".bin\t10\n";
    for (int i = 0; i < 200; ++i) {
        setup += "file\tapp\\scripts\\s" + std::to_string(i) + ".txt\tscript " + std::to_string(i) + "\n";
    }
    std::vector<std::wstring> names;
    for (int i = 0; i < wavs; ++i) {
        names.push_back(L"line" + std::to_wstring(i) + L".wav");
        setup += "file\tapp\\Dialog\\line" + std::to_string(i) + ".wav\t" + dialog_wav(i) + "\n";
    }
    const std::wstring setup_path = base / L"setup_qor_bench.exe";
    if (!write_bytes(setup_path, setup)) return 1;
    std::printf("setup: %d MiB in %d files, 200 small files, %d dialog WAVs of 2 s; %d rounds\n", mib, mib / 10,
                wavs, rounds);

    std::vector<double> tools, ours, picked, listings, starts;
    std::vector<double> search_listings, bare_lists, reused_listings;
    for (int round = 0; round < rounds; ++round) {
        // The tools alone: the extraction, then one ffmpeg for every WAV.
        const std::wstring scratch = base / (L"tools" + std::to_wstring(round));
        double start = now_ms();
        const tool_result unpacked =
            run_tool_until(innoextract, innoextract_arguments(setup_path, scratch), base.path(), nullptr);
        const std::wstring dialog = scratch + L"\\app\\Dialog";
        const tool_result converted =
            run_tool_until(ffmpeg, dialog_batch_arguments(names, dialog_batch{0, names.size()}), dialog, nullptr, {},
                           nullptr, system_command_line_capacity);
        tools.push_back(now_ms() - start);
        if (unpacked.exit_code != 0 || converted.exit_code != 0) {
            std::printf("the tools failed: innoextract %u, ffmpeg %u\n", unpacked.exit_code, converted.exit_code);
            return 1;
        }
        remove_folder_tree(scratch);

        // Each launch in a fresh launcher folder of its own.
        launcher_config config;
        config.device_arch = L"x86_64";
        config.convert_dialog = true;
        const auto fresh_paths = [&](const std::wstring& name) {
            launcher_paths fresh;
            fresh.launcher_dir = base / (name + std::to_wstring(round) + L"\\");
            derive_paths(config, &fresh);
            make_dirs(fresh.assets_path);
            make_dirs(fresh.dialog_path);
            make_dirs(fresh.innoextract_path.substr(0, fresh.innoextract_path.rfind(L'\\')));
            CopyFileW(innoextract.c_str(), fresh.innoextract_path.c_str(), FALSE);
            fresh.ffmpeg_path = ffmpeg;
            return fresh;
        };
        const launcher_paths paths = fresh_paths(L"launcher");
        const launcher_paths picked_paths = fresh_paths(L"picked");
        // What judging the setup from its headers adds: the launcher's own
        // listing of them, which the provisioning below makes again.
        setup_headers headers;
        std::wstring refusal;
        start = now_ms();
        if (!read_setup_headers(paths, setup_path, L"", nullptr, &headers, &refusal) || !headers.listed) {
            std::printf("the header listing failed\n");
            return 1;
        }
        listings.push_back(now_ms() - start);
        // The search's question about the setup, and the launch's headers read from its answer.
        setup_listing_text searched;
        start = now_ms();
        const tool_result searched_run = list_setup_headers(paths, setup_path, nullptr, &searched);
        search_listings.push_back(now_ms() - start);
        start = now_ms();
        run_tool_until(paths.innoextract_path, L"-l " + quote_argument(setup_path), paths.launcher_dir, nullptr);
        bare_lists.push_back(now_ms() - start);
        start = now_ms();
        if (searched_run.exit_code != 0 ||
            !read_setup_headers(paths, setup_path, L"", nullptr, &headers, &refusal, nullptr, &searched)) {
            std::printf("the header listing from the search's failed\n");
            return 1;
        }
        reused_listings.push_back(now_ms() - start);
        // The floor of any question to innoextract: starting it at all.
        start = now_ms();
        run_tool_until(paths.innoextract_path, L"--version", base.path(), nullptr);
        starts.push_back(now_ms() - start);
        // found: the headers from the search's listing, as the window reads
        // them before the free-space guard; else the setup as picked.
        const std::shared_ptr<const setup_listing_text> found =
            std::make_shared<const setup_listing_text>(std::move(searched));
        const auto first_launch = [&](const launcher_paths& launch_paths, bool from_search) {
            game_data_source source;
            source.installer = setup_path;
            const double began = now_ms();
            if (from_search) {
                source.searched_listing = found;
                read_chosen_setup_headers(launch_paths, &source);
                if (!source.headers) return -1.0;
            }
            const bool done = provision_game_data(launch_paths, source, launch_reporter{}) &&
                              convert_dialog_audio(config, launch_paths, launch_reporter{});
            const double took = now_ms() - began;
            remove_folder_tree(launch_paths.launcher_dir);
            return done ? took : -1.0;
        };
        const bool found_first = round % 2 == 0;
        const double first = first_launch(found_first ? paths : picked_paths, found_first);
        const double second = first_launch(found_first ? picked_paths : paths, !found_first);
        ours.push_back(found_first ? first : second);
        picked.push_back(found_first ? second : first);
        if (ours.back() < 0 || picked.back() < 0) {
            std::printf("the launcher failed\n");
            return 1;
        }
        std::printf("round %d: tools %.0f ms, launcher from the search's setup %.0f ms, from a picked setup %.0f ms "
                    "(the header listing alone %.0f ms)\n",
                    round + 1, tools.back(), ours.back(), picked.back(), listings.back());
    }
    std::sort(tools.begin(), tools.end());
    std::sort(ours.begin(), ours.end());
    std::sort(picked.begin(), picked.end());
    std::sort(listings.begin(), listings.end());
    std::sort(starts.begin(), starts.end());
    std::printf("best: tools %.0f ms, launcher from a setup the search found %.0f ms, launcher / tools %.2f "
                "(goal: at most 1.30)\n",
                tools[0], ours[0], ours[0] / tools[0]);
    std::printf("best: launcher from a picked setup (its headers listed at launch) %.0f ms, picked / tools %.2f\n",
                picked[0], picked[0] / tools[0]);
    std::printf("medians: tools %.0f ms, from the search's setup %.0f ms (%.2f), from a picked setup %.0f ms (%.2f)\n",
                median_of(tools), median_of(ours), median_of(ours) / median_of(tools), median_of(picked),
                median_of(picked) / median_of(tools));
    std::printf("header listing: median %.0f ms, fastest %.0f ms; innoextract --version alone: median %.0f ms\n",
                listings[listings.size() / 2], listings[0], starts[starts.size() / 2]);
    std::printf("header listing at launch, medians: from the search's listing %.2f ms, listing run alone %.0f ms; "
                "the search's listing %.0f ms, -l before %.0f ms\n",
                median_of(reused_listings), listings[listings.size() / 2], median_of(search_listings),
                median_of(bare_lists));
    return 0;
}
