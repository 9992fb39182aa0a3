// The bridge through its 14 exports, with test plug-ins that decode on
// threads of their own.
#include "Inbridge.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "ToneFormat.h"
#include "support/TempDir.h"
#include "support/Tools.h"

namespace {

using sonavue::test::TempDir;
namespace fs = std::filesystem;

class Inbridge : public ::testing::Test {
 protected:
  TempDir plugins;
  TempDir media;

  ~Inbridge() override { CleanUp(); }

  void install(const char* built, const std::string& as = "") {
    fs::copy_file(fs::path(TEST_PLUGIN_DIR) / built, plugins / (as.empty() ? std::string(built) : as));
  }
  std::string tone(int rate, int channels, int bits, std::int64_t bytes, const std::string& extension = "tone") {
    const auto p = media / (std::to_string(rate) + "-" + std::to_string(channels) + "-" + std::to_string(bits) + "-" +
                            std::to_string(bytes) + "." + extension);
    sonavue::test::writeFile(p, "");
    return p.string();
  }
  int initialise() { return Initialise(reinterpret_cast<void*>(0x1234), plugins.path().c_str()); }
  // Reads to the end of the stream (or `blocks` reads) and checks every byte
  // against the pattern of `plugin`; the bytes read, -1 at the first wrong one.
  std::int64_t readAll(const char* plugin, std::int64_t from = 0, int blocks = -1) {
    const std::uint32_t seed = tone::seedOf(plugin);
    std::vector<char> buffer(8200);
    std::int64_t at = from;
    for (int n; blocks-- != 0 && (n = Read(buffer.data(), 9000)) > 0;) {
      EXPECT_LE(n, 8200);
      for (int i = 0; i < n; ++i) {
        if (static_cast<std::uint8_t>(buffer[static_cast<std::size_t>(i)]) != tone::patternByte(seed, at + i)) {
          ADD_FAILURE() << "byte " << at + i << " differs";
          return -1;
        }
      }
      at += n;
    }
    return at - from;
  }
  int stopCalls(const char* plugin) {
    void* lib = ::dlopen((plugins / plugin).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (lib == nullptr) return -1;
    const auto calls = reinterpret_cast<int (*)()>(::dlsym(lib, "toneStopCalls"));
    const int n = calls ? calls() : -1;
    ::dlclose(lib);
    return n;
  }
};

TEST_F(Inbridge, ExportsBeforeInitialiseAndAfterCleanUpDoNothing) {
  const auto check = [] {
    char buffer[8200];
    EXPECT_EQ(OpenStream("/x/a.tone"), 0);
    EXPECT_EQ(Read(buffer, 8200), 0);
    EXPECT_EQ(CloseStream(), 1);
    EXPECT_EQ(GetBufferSize(), 0);
    EXPECT_EQ(GetPluginCount(), 0);
    EXPECT_EQ(GetTrackTotalTime(), 0);
    EXPECT_EQ(GetTrackCurrentTime(), 0);
    EXPECT_EQ(Seek(50, 101), 0);
    EXPECT_EQ(GetPercent(), 0);
    EXPECT_EQ(GetSampleRate(), 0);
    EXPECT_EQ(GetChannels(), 0);
    EXPECT_EQ(GetBytesPerSample(), 0);
    CleanUp();
  };
  check();
  install("in_tone.so");
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(8000, 1, 16, 100000).c_str()), 1);
  CleanUp();
  check();
}

TEST_F(Inbridge, TheRegistryKeepsOnlyUsablePlugins) {
  EXPECT_EQ(initialise(), 0);
  EXPECT_EQ(GetPluginCount(), 0);
  CleanUp();
  for (const char* p : {"in_tone.so", "in_noexport.so", "in_norecord.so", "in_nooutput.so"}) install(p);
  fs::create_directory(plugins / "in_folder.so");
  sonavue::test::writeFile(plugins / "in_broken.so", "not a library");
  sonavue::test::writeFile(plugins / "readme.txt", "x");
  EXPECT_EQ(initialise(), 1);
  EXPECT_EQ(GetPluginCount(), 1);
  // A second Initialise without CleanUp registers everything again.
  EXPECT_EQ(initialise(), 2);
}

TEST_F(Inbridge, StreamsArriveByteForByteInEveryFormat) {
  install("in_tone.so");
  ASSERT_EQ(initialise(), 1);
  struct Case {
    int rate, channels, bits;
    std::int64_t bytes;
  };
  for (const Case c : {Case{44100, 2, 16, 3'000'000}, Case{48000, 1, 16, 1'000'002}, Case{96000, 2, 24, 2'400'000},
                       Case{44100, 1, 24, 900'003}, Case{22050, 2, 16, 0}}) {
    SCOPED_TRACE(c.bytes);
    ASSERT_EQ(OpenStream(tone(c.rate, c.channels, c.bits, c.bytes).c_str()), 1);
    EXPECT_EQ(GetSampleRate(), c.rate);
    EXPECT_EQ(GetChannels(), c.channels);
    EXPECT_EQ(GetBytesPerSample(), c.bits / 8);
    EXPECT_EQ(GetBufferSize(), 9000);
    const int length = GetTrackTotalTime();
    EXPECT_EQ(length, (c.bytes * 1000 + c.rate * c.channels * c.bits / 8 - 1) / (c.rate * c.channels * c.bits / 8));
    EXPECT_EQ(readAll("in_tone.so"), c.bytes);
    EXPECT_GE(GetPercent(), 0);
    EXPECT_LE(GetPercent(), 100);
    EXPECT_EQ(CloseStream(), 1);
    EXPECT_EQ(GetPercent(), 0);
  }
}

TEST_F(Inbridge, CloseStreamSendsStopOnceAndSeekModes) {
  install("in_tone.so");
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(44100, 2, 16, 176400 * 10).c_str()), 1);  // ten seconds
  const int before = stopCalls("in_tone.so");
  EXPECT_EQ(Seek(150, 101), 9900);  // clamped to 99 %
  EXPECT_EQ(Seek(500, 102), 500);
  // After a seek the blocks start at the target. A block the plug-in had in
  // hand while the ring was emptied may still come first.
  const std::int64_t target = 500 * 176400 / 1000;
  std::vector<char> buffer(8200);
  for (int stale = 0;; ++stale) {
    ASSERT_LT(stale, 3);
    const int n = Read(buffer.data(), 8200);
    ASSERT_GT(n, 0);
    if (static_cast<std::uint8_t>(buffer[0]) == tone::patternByte(tone::seedOf("in_tone.so"), target) &&
        static_cast<std::uint8_t>(buffer[1]) == tone::patternByte(tone::seedOf("in_tone.so"), target + 1)) {
      EXPECT_EQ(readAll("in_tone.so", target + n), 176400 * 10 - target - n);
      break;
    }
  }
  EXPECT_EQ(Seek(1234, 7), 0);
  EXPECT_EQ(CloseStream(), 1);
  EXPECT_EQ(CloseStream(), 1);
  EXPECT_EQ(stopCalls("in_tone.so"), before + 1);
}

TEST_F(Inbridge, StoppingInTheMiddleOfALongStream) {
  install("in_tone.so");
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(44100, 2, 16, 500'000'000).c_str()), 1);
  std::vector<char> buffer(8200);
  for (int i = 0; i < 100; ++i) ASSERT_GT(Read(buffer.data(), 8200), 0);
  // The writer is waiting for room in the full ring; closing lets it go.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(CloseStream(), 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(Read(buffer.data(), 8200), 0);
}

TEST_F(Inbridge, TheFirstPluginByNameThatClaimsTheFileWins) {
  install("in_tone.so", "in_b.so");
  install("in_tone.so", "in_a.so");
  ASSERT_EQ(initialise(), 2);
  ASSERT_EQ(OpenStream(tone(8000, 1, 16, 50000).c_str()), 1);
  EXPECT_EQ(readAll("in_a.so"), 50000);
}

TEST_F(Inbridge, ExtensionsAreMatchedAsDesigned) {
  install("in_tone.so");
  ASSERT_EQ(initialise(), 1);
  // "ton" is found inside "tone;tne" (a substring is enough); upper case is folded.
  const std::string upper = (media / "8000-1-16-100.TON").string();
  sonavue::test::writeFile(upper, "");
  EXPECT_EQ(OpenStream(upper.c_str()), 1);
  CloseStream();
  // Too long after the dot, or no dot at all: taken as "wav", which no plug-in here lists.
  EXPECT_EQ(OpenStream((media / "8000-1-16-100.tone5").c_str()), 0);
  EXPECT_EQ(OpenStream("/no/dot/here"), 0);
}

TEST_F(Inbridge, PluginsThatFailOrHangAreBounded) {
  install("in_playfails.so");
  ASSERT_EQ(initialise(), 1);
  EXPECT_EQ(OpenStream(tone(8000, 1, 16, 1000).c_str()), 0);
  CleanUp();
  fs::remove(plugins / "in_playfails.so");

  install("in_neveropens.so");
  ASSERT_EQ(initialise(), 1);
  EXPECT_EQ(OpenStream(tone(8000, 1, 16, 1000).c_str()), 0);  // stopped after the time limit
  EXPECT_EQ(stopCalls("in_neveropens.so"), 1);
  CleanUp();
  fs::remove(plugins / "in_neveropens.so");

  install("in_neverends.so");
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(8000, 1, 16, 1'000'000).c_str()), 1);
  std::vector<char> buffer(8200);
  int blocks = 0;
  while (Read(buffer.data(), 8200) > 0) ++blocks;  // ends when nothing comes within the time limit
  EXPECT_EQ(blocks, 2);
}

TEST_F(Inbridge, AReadThatWaitsHoldsUpNoOtherExport) {
  install("in_neverends.so");
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(8000, 1, 16, 1'000'000).c_str()), 1);
  std::atomic<int> blocks{0};
  std::thread reader([&] {
    std::vector<char> buffer(8200);
    while (Read(buffer.data(), 8200) > 0) ++blocks;  // the third Read waits for a block that never comes
  });
  while (blocks < 2) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Answered at once, not after the reader's time limit (a second here).
  const auto asked = std::chrono::steady_clock::now();
  EXPECT_EQ(GetSampleRate(), 8000);
  EXPECT_LT(std::chrono::steady_clock::now() - asked, std::chrono::milliseconds(500));
  EXPECT_EQ(CloseStream(), 1);  // and the close wakes it
  reader.join();
  EXPECT_EQ(blocks, 2);
}

TEST_F(Inbridge, ManyCyclesLeaveNothingBehind) {
  install("in_tone.so");
  std::vector<char> buffer(8200);
  for (int i = 0; i < 100; ++i) {
    ASSERT_EQ(initialise(), 1);
    CleanUp();
  }
  ASSERT_EQ(initialise(), 1);
  for (int i = 0; i < 1000; ++i) {
    ASSERT_EQ(OpenStream(tone(44100, 2, 16, 4 * (i % 7 + 1) * 1000).c_str()), 1);
    while (Read(buffer.data(), 8200) > 0) {
    }
    ASSERT_EQ(CloseStream(), 1);
  }
}

TEST_F(Inbridge, ReadCopiesNoMoreThanItIsAskedForAndKeepsTheRest) {
  install("in_tone.so");
  ASSERT_EQ(initialise(), 1);
  const std::int64_t total = 300'000;
  ASSERT_EQ(OpenStream(tone(44100, 2, 16, total).c_str()), 1);
  const std::uint32_t seed = tone::seedOf("in_tone.so");
  std::int64_t at = 0;
  const int counts[] = {64, 1, 8191, 9000, 3, 100000, 4097};
  for (int i = 0;; ++i) {
    const int count = counts[i % std::size(counts)];
    // A destination exactly as large as asked for: a byte written past it is an error under ASan.
    const auto destination = std::make_unique<char[]>(static_cast<std::size_t>(count));
    const int n = Read(destination.get(), count);
    ASSERT_LE(n, std::min(count, 8200));
    if (n == 0) break;
    for (int k = 0; k < n; ++k) ASSERT_EQ(static_cast<std::uint8_t>(destination[static_cast<std::size_t>(k)]), tone::patternByte(seed, at + k));
    at += n;
  }
  EXPECT_EQ(at, total);
  char byte = 0;
  EXPECT_EQ(Read(&byte, 0), 0);
  EXPECT_EQ(Read(nullptr, 100), 0);
  EXPECT_EQ(Read(&byte, -5), 0);
}

TEST_F(Inbridge, InitialiseCleanUpAndOpenStreamStopTheStreamThatPlays) {
  install("in_tone.so");
  install("in_ton2.so");
  ASSERT_EQ(initialise(), 2);
  const auto playLong = [&] {
    ASSERT_EQ(OpenStream(tone(44100, 2, 16, 500'000'000).c_str()), 1);
    ASSERT_EQ(readAll("in_tone.so", 0, 40), 40 * 8192);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));  // the ring fills, the writer waits
  };
  playLong();
  // Another plug-in's stream: none of the first one's PCM may mix in.
  int before = stopCalls("in_tone.so");
  ASSERT_EQ(OpenStream(tone(8000, 1, 16, 100'000, "ton2").c_str()), 1);
  EXPECT_EQ(stopCalls("in_tone.so"), before + 1);
  EXPECT_EQ(readAll("in_ton2.so"), 100'000);
  // The same plug-in's next stream runs whole, from its start.
  playLong();
  ASSERT_EQ(OpenStream(tone(8000, 1, 24, 60'000).c_str()), 1);
  EXPECT_EQ(readAll("in_tone.so"), 60'000);
  // Initialise again (the registry is appended to) and CleanUp, each while a stream plays.
  playLong();
  before = stopCalls("in_tone.so");
  EXPECT_EQ(initialise(), 4);
  EXPECT_EQ(stopCalls("in_tone.so"), before + 1);
  std::vector<char> buffer(8200);
  EXPECT_EQ(Read(buffer.data(), 8200), 0);
  playLong();
  CleanUp();
  EXPECT_EQ(Read(buffer.data(), 8200), 0);
}

TEST_F(Inbridge, AfterASeekEveryByteComesFromTheNewPositionInOrder) {
  install("in_tone.so");
  ASSERT_EQ(initialise(), 1);
  const tone::Format format{44100, 2, 16, 176400 * 10};
  ASSERT_EQ(OpenStream(tone(format.rate, format.channels, format.bits, format.bytes).c_str()), 1);
  // Two threads of load, so that the plug-in's thread and the reader are pre-empted in odd places.
  std::atomic<bool> loaded{true};
  std::vector<std::thread> load;
  for (int i = 0; i < 2; ++i) {
    load.emplace_back([&] {
      volatile std::uint64_t x = 0;
      while (loaded) x = x + 1;
    });
  }
  std::mt19937 random(12345);
  std::int64_t at = 0;
  for (int seek = 0; seek < 300; ++seek) {
    const std::int64_t n = readAll("in_tone.so", at, static_cast<int>(random() % 40));
    ASSERT_GE(n, 0) << "after seek " << seek;
    at += n;
    const int ms = static_cast<int>(random() % 11000);  // some past the end
    ASSERT_EQ(Seek(ms, 102), ms);
    at = std::min<std::int64_t>(static_cast<std::int64_t>(ms) * format.bytesPerSecond() / 1000 / format.frameBytes() *
                                    format.frameBytes(),
                                format.bytes);
  }
  loaded = false;
  for (auto& t : load) t.join();
  EXPECT_EQ(readAll("in_tone.so", at), format.bytes - at);
  // A seek after the end was read starts the stream again.
  EXPECT_EQ(Seek(500, 102), 500);
  EXPECT_EQ(readAll("in_tone.so", 88200), format.bytes - 88200);
}

TEST_F(Inbridge, APluginThatNeverFlushesStillSeeks) {
  install("in_neverflushes.so");
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(44100, 2, 16, 176400 * 10).c_str()), 1);
  ASSERT_EQ(readAll("in_neverflushes.so", 0, 10), 10 * 8192);
  EXPECT_EQ(Seek(5000, 102), 5000);
  // Its blocks come once the bridge has waited long enough for a flush; the end comes too.
  std::vector<char> buffer(8200);
  std::int64_t total = 0;
  for (int n; (n = Read(buffer.data(), 8200)) > 0;) total += n;
  EXPECT_GE(total, 176400 * 5);
}

TEST_F(Inbridge, ExportsCalledFromSeveralThreadsAtOnce) {
  install("in_tone.so");
  const auto worker = [&](int seed) {
    std::vector<char> buffer(8200);
    std::mt19937 random(static_cast<unsigned>(seed));
    for (int i = 0; i < 60; ++i) {
      switch (random() % 6) {
        case 0: initialise(); break;
        case 1: CleanUp(); break;
        case 2: OpenStream(tone(44100, 2, 16, 400'000).c_str()); break;
        case 3: Seek(static_cast<int>(random() % 3000), 102); break;
        case 4: CloseStream(); break;
        default:
          for (int k = 0; k < 20 && Read(buffer.data(), 8200) > 0; ++k) GetPercent();
      }
    }
  };
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) threads.emplace_back(worker, t);
  for (auto& t : threads) t.join();
  CleanUp();
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(8000, 1, 16, 50'000).c_str()), 1);
  EXPECT_EQ(readAll("in_tone.so"), 50'000);
}

TEST_F(Inbridge, AFailedOpenForgetsTheLastStreamsFormat) {
  install("in_tone.so", "in_.so");  // "in_*" matches an empty name too
  ASSERT_EQ(initialise(), 1);
  ASSERT_EQ(OpenStream(tone(96000, 2, 24, 10'000).c_str()), 1);
  EXPECT_EQ(GetBytesPerSample(), 3);
  EXPECT_EQ(OpenStream((media / "song.mp3").c_str()), 0);
  EXPECT_EQ(GetBytesPerSample(), 0);
}

TEST(InbridgeLibrary, ExportsExactlyItsFourteenFunctionsInOrdinalOrder) {
  const auto symbols = sonavue::test::capture("nm -D --defined-only -n " + sonavue::test::quote(INBRIDGE_LIBRARY));
  ASSERT_EQ(symbols.status, 0);
  std::vector<std::string> names;
  for (const std::string& line : symbols.lines) names.push_back(line.substr(line.find_last_of(' ') + 1));
  EXPECT_EQ(names, (std::vector<std::string>{"Initialise", "CleanUp", "OpenStream", "CloseStream", "Read",
                                             "GetBufferSize", "GetPluginCount", "GetTrackTotalTime",
                                             "GetTrackCurrentTime", "Seek", "GetPercent", "GetSampleRate",
                                             "GetChannels", "GetBytesPerSample"}));
}

}  // namespace
