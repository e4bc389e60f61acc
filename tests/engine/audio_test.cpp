/*
 * Checks audio from file to device: which WAV files load, what gets recorded when sounds are
 * played, and when voices end. The file tests assemble WAV bytes from chunks, write them to a
 * temporary folder and load them through a world. The playing tests run a headless world and read
 * the list of recorded plays, or swap in a backend that logs each request. Times come out as whole
 * frames of a sixtieth of a second, so the 0.1 s test clip lasts 6 frames.
 */
#include "engine/audio/audio.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/scene_file.h"
#include "support/fixture.h"

using namespace engine;
using testing_support::WorldTest;

namespace {

// ------------------------------------------------------------- WAV files

struct Chunk {
  // Must be exactly four characters, since it is written without padding or a length check.
  std::string tag;
  std::vector<std::uint8_t> body;
};

// WAV numbers are little-endian, so the low byte goes first: 8000 is 0x1F40 and becomes 40 1F.
void Put16(std::vector<std::uint8_t>& b, unsigned v) {
  b.push_back(v & 0xff);
  b.push_back((v >> 8) & 0xff);
}
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xffff);
  Put16(b, v >> 16);
}
// Builds the 16-byte format chunk; the order of the fields is the file layout. For 22050 Hz stereo
// at 16 bits, the bytes per second are 22050 * 2 * 16 / 8 = 88200 and the bytes per sample frame
// 4.
Chunk Format(unsigned format, unsigned channels, std::uint32_t rate, unsigned bits) {
  Chunk c{"fmt ", {}};
  Put16(c.body, format);
  Put16(c.body, channels);
  Put32(c.body, rate);
  Put32(c.body, rate * channels * bits / 8);
  Put16(c.body, channels * bits / 8);
  Put16(c.body, bits);
  return c;
}
Chunk Data(const std::vector<std::int16_t>& samples) {
  Chunk c{"data", {}};
  // The cast keeps the two's complement bits: -32768 becomes 0x8000, written as 00 80.
  for (std::int16_t s : samples) Put16(c.body, static_cast<std::uint16_t>(s));
  return c;
}
std::vector<std::uint8_t> Riff(const std::vector<Chunk>& chunks) {
  std::vector<std::uint8_t> body{'W', 'A', 'V', 'E'};
  for (const Chunk& c : chunks) {
    body.insert(body.end(), c.tag.begin(), c.tag.end());
    Put32(body, static_cast<std::uint32_t>(c.body.size()));
    body.insert(body.end(), c.body.begin(), c.body.end());
    // Chunks start at even offsets. The pad byte is left out of the chunk's own size but does
    // count in the size of the whole file.
    if (c.body.size() % 2) body.push_back(0);
  }
  std::vector<std::uint8_t> out{'R', 'I', 'F', 'F'};
  // Counts what follows this field: the WAVE tag and the chunks, not the 8 bytes of the RIFF
  // header.
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A folder that lasts as long as the object. The process id and test name keep tests running in
// parallel apart; it has to be made inside a running test, as there is no current test otherwise.
class TempAssets {
 public:
  TempAssets()
      : root_(std::filesystem::temp_directory_path() /
              ("protoplay-audio-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
    // The subfolder is needed because opening an output file does not create directories.
    std::filesystem::create_directories(root_ / "audio");
  }
  ~TempAssets() { std::filesystem::remove_all(root_); }
  void Write(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    // The stream is a temporary, so the file is flushed and closed by the end of the statement and
    // can be loaded right after.
    std::ofstream(root_ / path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }
  std::string Root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

TEST(WavClips, SixteenBitPcmIsReadAndEverythingElseIsRefused) {
  TempAssets assets;
  World world(assets.Root());
  assets.Write("audio/mono.wav", Riff({Format(1, 1, 8000, 16), Data({-32768, 16384, 0, 32767})}));
  // Stereo, with a chunk of odd size before the data that must be skipped
  // with its pad byte.
  assets.Write("audio/stereo.wav",
               Riff({Format(1, 2, 22050, 16), Chunk{"LIST", {1, 2, 3}}, Data({100, -100, 200, -200, 300, -300})}));
  assets.Write("audio/eight-bit.wav", Riff({Format(1, 1, 8000, 8), Data({0})}));
  // Format 3 is floating point. The header says 16 bits like the good files, so the format number
  // alone has to cause the refusal.
  assets.Write("audio/float.wav", Riff({Format(3, 1, 8000, 16), Data({0})}));
  assets.Write("audio/no-data.wav", Riff({Format(1, 1, 8000, 16)}));
  assets.Write("audio/data-first.wav", Riff({Data({0}), Format(1, 1, 8000, 16)}));
  assets.Write("audio/no-rate.wav", Riff({Format(1, 1, 0, 16), Data({0})}));
  // One more than the largest 32-bit int, so the rate would turn negative if stored in one.
  assets.Write("audio/rate-beyond-int.wav", Riff({Format(1, 1, 0x80000000u, 16), Data({0})}));
  std::vector<std::uint8_t> truncated = Riff({Format(1, 1, 8000, 16), Data({1, 2, 3, 4})});
  // Leaves 5 of the 8 sample bytes while the header still announces 8.
  truncated.resize(truncated.size() - 3);
  assets.Write("audio/truncated.wav", truncated);
  assets.Write("audio/text.wav", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!'});

  AudioClip* mono = world.LoadAsset<AudioClip>("audio/mono.wav");
  EXPECT_EQ(mono->GetName(), "mono");
  EXPECT_EQ(mono->Channels(), 1);
  EXPECT_EQ(mono->Frequency(), 8000);
  // Samples are divided by 32768, so the lowest value gives exactly -1 and the highest falls just
  // short of 1.
  EXPECT_EQ(mono->Samples(), (std::vector<float>{-1, 0.5f, 0, 32767 / 32768.0f}));
  EXPECT_FLOAT_EQ(mono->Length(), 4 / 8000.0f);

  AudioClip* stereo = world.LoadAsset<AudioClip>("audio/stereo.wav");
  EXPECT_EQ(stereo->Channels(), 2);
  EXPECT_EQ(stereo->SampleCount(), 3);
  // Channels are interleaved: index 5 is the right channel of the third frame, 2 * 2 + 1.
  EXPECT_FLOAT_EQ(stereo->Samples()[5], -300 / 32768.0f);

  for (const char* bad :
       {"audio/eight-bit.wav", "audio/float.wav", "audio/no-data.wav", "audio/data-first.wav", "audio/no-rate.wav",
        "audio/rate-beyond-int.wav", "audio/truncated.wav", "audio/text.wav", "audio/missing.wav"})
    EXPECT_THROW(world.LoadAsset<AudioClip>(bad), SceneLoadError) << bad;
}

// ------------------------------------------------------------- playing

class AudioTest : public WorldTest {
 protected:
  // Made after the base fixture has set up the world, which tone creation relies on for its
  // current world.
  AudioClip& clip = AudioClip::Tone("beep", 440, 0.1f);
  const std::vector<Voice>& Plays() { return AudioModule::Plays(); }
};

TEST_F(AudioTest, OneShotsAreRecordedWithTheSourcesPitchAndVolume) {
  LoadScene(R"({"objects": [{"name": "Board", "components": [
                 {"type": "AudioSource", "pitch": 1.5, "volume": 0.5}]},
               {"name": "Chip", "parent": "Board", "components": [{"type": "AudioSource"}]}]})");
  auto* board = Find("Board").GetComponent<AudioSource>();
  auto* chip = Find("Board/Chip").GetComponent<AudioSource>();
  world.RunFrames(2);
  board->PlayOneShot(&clip);
  // Gives 2.5. The pitch is set before playing because the voice records it at that moment.
  chip->SetPitch(1 + 0.15f * 10);
  chip->PlayOneShot(&clip, 0.5f);
  // Plays nothing and records nothing, hence two entries below and not three.
  chip->PlayOneShot(nullptr);
  struct Expected {
    AudioSource* source;
    const char* name;
    // The recorded volume is the source's times the call's: 0.5 * 1 for the board and 1 * 0.5 for
    // the chip.
    float pitch, volume;
  } expected[] = {{board, "Board", 1.5f, 0.5f}, {chip, "Board/Chip", 2.5f, 0.5f}};
  ASSERT_EQ(Plays().size(), 2u);
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].name);
    const Voice& v = Plays()[i];
    EXPECT_EQ(v.source.Get(), expected[i].source);
    EXPECT_EQ(v.sourceName, expected[i].name);
    EXPECT_EQ(v.clipName, "beep");
    EXPECT_FLOAT_EQ(v.pitch, expected[i].pitch);
    EXPECT_FLOAT_EQ(v.volume, expected[i].volume);
    EXPECT_FALSE(v.loop);
    EXPECT_EQ(v.frame, 2);
    EXPECT_NEAR(v.time, 2 / 60.0, 1e-6);
  }
}

TEST_F(AudioTest, SoundEffectsStartAfterTheirDelayAndEndAfterTheClipOnUnscaledTime) {
  struct Case {
    float delay, pitch;
    bool loop;
    int startFrame, endFrame;  // after the call; endFrame 0: not within 60 frames
  } cases[] = {
      {0, 1, false, 0, 6}, {0.05f, 1, false, 3, 9}, {0, 2, false, 0, 3}, {0, 1, true, 0, 0}, {0, 0, false, 0, 0},
  };
  // With scaled time stopped, delays and endings must still advance.
  world.Time().timeScale = 0;
  for (const Case& c : cases) {
    const int start = world.Time().frameCount;
    // Plays from earlier cases stay in the list, so each case checks that it grew by one.
    const std::size_t before = Plays().size();
    int ended = 0;
    SoundEffects::Play(&clip, 0.8f, c.delay, c.pitch, c.loop, [&] { ended = world.Time().frameCount - start; });
    world.RunFrames(60);
    SCOPED_TRACE(::testing::Message() << "delay " << c.delay << " pitch " << c.pitch << " loop " << c.loop);
    ASSERT_EQ(Plays().size(), before + 1);
    const Voice& v = Plays().back();
    EXPECT_EQ(v.frame - start, c.startFrame);
    EXPECT_EQ(v.sourceName, kSoundEffectsName);
    EXPECT_FALSE(v.source);
    EXPECT_FLOAT_EQ(v.volume, 0.8f);
    EXPECT_EQ(v.loop, c.loop);
    EXPECT_EQ(ended, c.endFrame);
  }
}

TEST_F(AudioTest, AClipDestroyedBeforeItsDelayEndsPlaysNothing) {
  AudioClip& doomed = AudioClip::Tone("doomed", 440, 0.1f);
  bool ended = false;
  SoundEffects::Play(&doomed, 1, 0.1f, 1, false, [&] { ended = true; });
  world.Destroy(&doomed);
  // Far past the 6 frames of the delay. The sound never started, so its end callback must not run
  // either.
  world.RunFrames(30);
  EXPECT_TRUE(Plays().empty());
  EXPECT_FALSE(ended);
}

TEST_F(AudioTest, ManySoundsOverManyFramesKeepABoundedNumberOfVoices) {
  // Every frame: a one-shot from a source, a delayed sound effect, and a
  // long clip restarted with Play (the old voice must go); every so often
  // the source is destroyed mid-sound and a new one made.
  AudioModule& audio = world.GetModule<AudioModule>();
  // The reference cast throws if the world does not use the recording backend, which ends the test
  // with a clear error.
  auto& recorder = dynamic_cast<NullAudioBackend&>(audio.Backend());
  AudioClip& loop = AudioClip::Tone("long", 440, 10);
  GameObject* holder = nullptr;
  std::size_t mostVoices = 0, mostKept = 0;
  constexpr int kFrames = 20000;
  for (int f = 0; f < kFrames; ++f) {
    if (f % 100 == 0) {
      // Destroyed while its 10 s clip is playing, so voices would pile up if they outlived their
      // source.
      if (holder) world.Destroy(holder);
      holder = &GameObject::Create("Holder");
      holder->AddComponent<AudioSource>().SetClip(&loop);
    }
    auto* source = holder->GetComponent<AudioSource>();
    if (source) {
      source->PlayOneShot(&clip);
      source->Play();
    }
    SoundEffects::Play(&clip, 1, 0.05f);
    world.RunFrames(1);
    mostVoices = std::max(mostVoices, audio.VoiceCount());
    mostKept = std::max(mostKept, recorder.Plays().size());
  }
  // A 0.1 s clip lives 6 frames: a handful of each kind at once.
  EXPECT_LE(mostVoices, 30u);
  EXPECT_LE(mostKept, NullAudioBackend::kKeptPlays);
  // Three plays a frame, less a small allowance: sound effects from the last frames are still in
  // their 3-frame delay when the loop ends.
  EXPECT_GE(recorder.PlayCount(), 3u * (kFrames - 1));
  // What is kept is the latest, in order.
  ASSERT_FALSE(recorder.Plays().empty());
  EXPECT_EQ(recorder.Plays().back().frame, world.Time().frameCount);
  EXPECT_LE(recorder.Plays().front().frame, recorder.Plays().back().frame);
}

// Keeps what the module asks of a device.
class DeviceLog : public AudioBackend {
 public:
  std::vector<std::string>& lines;
  // Refers to the test's own list, which stays readable after the module takes over the backend.
  explicit DeviceLog(std::vector<std::string>& l) : lines(l) {}
  void Play(VoiceId id, const Voice& v) override { lines.push_back("play " + std::to_string(id) + " " + v.clipName); }
  void Stop(VoiceId id) override { lines.push_back("stop " + std::to_string(id)); }
};

TEST_F(AudioTest, SourcesStopTheirVoicesOnPlayAgainAndWhenDisabled) {
  std::vector<std::string> device;
  // Swapped in before anything plays, so voice numbers start at 1 and no request is missed.
  world.GetModule<AudioModule>().SetBackend(std::make_unique<DeviceLog>(device));
  AudioClip& loop = AudioClip::Tone("long", 440, 10);
  auto& source = GameObject::Create("S").AddComponent<AudioSource>();
  source.SetClip(&loop);
  source.Play();              // 1
  source.PlayOneShot(&clip);  // 2: 0.1 s
  // The old voice is stopped before the new one starts. The one-shot is separate and keeps
  // playing.
  source.Play();              // 3 replaces 1
  // Just long enough for the one-shot to end by itself, so its stop comes before the one caused by
  // disabling.
  world.RunFrames(6);
  source.SetEnabled(false);
  // Both calls on the disabled source must leave no trace: the expected list ends with the stop of
  // voice 3.
  source.Play();
  source.PlayOneShot(&clip);
  EXPECT_EQ(device,
            (std::vector<std::string>{"play 1 long", "play 2 beep", "stop 1", "play 3 long", "stop 2", "stop 3"}));
}

}  // namespace
