#pragma once
// A verdict on whether a file's content went through a lossy encoder, as
// values: the class, the evidence it rests on (each reason a kind and its
// numbers) and the likely source. The verdict layer judges it; the presenters
// put it in words.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sonavue {

enum class VerdictClass { Lossless, Lossy, Upsampled, Inconclusive };

// Raised whenever the rules of the verdict change, so that stored verdicts are judged again.
inline constexpr int kVerdictRules = 3;

// "lossless", "lossy", "upsampled", "inconclusive", and back.
std::string verdictName(VerdictClass kind);
std::optional<VerdictClass> verdictClassNamed(std::string_view name);

struct SegmentVerdict {
  double startSeconds = 0;
  double endSeconds = 0;
  bool voted = false;      // false: it showed nothing either way (silent, or only the floor near the top)
  bool brickWall = false;  // its content ends in a brick wall
  double cutoffHz = 0;     // where its content ends (the Nyquist frequency when it does not)
  double dropDb = 0;
  double widthHz = 0;
  bool agrees = false;     // with the verdict
  double weight = 0;       // how much it can show, 0 to 1: content over the floor, and how broadband
};

// One piece of evidence. Each kind uses the fields its comment names; the others stay 0 or empty.
struct VerdictReason {
  enum class Kind {
    Wall,            // `count` of `of` segments cut at `hz`..`hz2`; `dropDb` within `widthHz`
    ResampledAfter,  // a lossy lowpass in a file of `hz` bandwidth: resampled after the lossy step
    UpsampledEnd,    // `count` of `of` segments end at `hz` in a file of `hz2` bandwidth; `dropDb` within `widthHz`
    FullBand,        // `count` of `of` segments have content up to `hz` with no lowpass below it
    FullBandCaveat,  // encoders at their highest rates can keep the full band too
    NoFrameGrid,     // no codec's frame grid in `count` excerpts
    TooShort,        // nothing to judge
    TooShortToAgree, // under 3 s and fewer than 3 segments agree on a lowpass
    Tonal,           // a tone or a sweep: it cannot show a lowpass
    TooLittle,       // silent, or too little content near the top
    DecoderFloor,    // above the cutoff only a steady floor at `levelDb` (dB per bin re the 16-bit rounding floor)
    OwnCodec,        // the file itself is `codec`, a lossy format
    FarBelowCodec,   // content ends at `hz`, far below the `hz2` that `codec` keeps at this rate
    LameTagLowpass,  // the LAME tag's lowpass is `hz2`, the content ends at `hz`
    FrameGrid,       // `codec`'s frame grid at `offset` in `count` of `of` excerpts, `contrast` over other offsets
    SpeechRate,      // `count` of `of` segments reach `hz`, the top of a rate whose speech codecs keep the whole band
    DecoderDither,   // the floor is the dither of `codec`'s decoder (opusdec's for Opus)
    ScatteredWalls,  // `count` segments end in walls at `hz`..`hz2`, none outweighing the rest: no one lowpass
    ShallowLowWalls, // `count` segments end at `hz`..`hz2` below 11.5 kHz, falling `dropDb` at most: no low-rate encoder's
    DecoderTrace,    // `codec`'s decoder run backwards: `count` of `of` residuals are its coder's own values,
                     // `contrast` times as many as chance gives
  };
  Kind kind = Kind::TooLittle;
  int count = 0;
  int of = 0;
  double hz = 0;
  double hz2 = 0;
  double dropDb = 0;
  double widthHz = 0;
  double levelDb = 0;
  int offset = 0;
  double contrast = 0;
  std::string codec;

  bool operator==(const VerdictReason&) const = default;
};

// What the lossy audio most likely came from.
struct VerdictSource {
  enum class Kind {
    None,           // nothing to name (lossless, upsampled, inconclusive)
    FileItself,     // the file's own lossy codec at `kbps`; `fromLossy`: made from something already lossy
    FrameGrid,      // `codec`, found by its frame grid; `cutoffHz` its lowpass (0: none below the top)
    Lowpass,        // a bitrate class told by the cutoff `cutoffHz` alone
    LameTranscode,  // an MP3 made from lossy material (its tag's lowpass lies far above the content)
    DecoderDither,  // `codec`, told by its decoder's dither in the floor; `cutoffHz` a lowpass (0: none)
    DecoderTrace,   // `codec`, told by its decoder run backwards on the audio; `cutoffHz` a lowpass (0: none)
  };
  Kind kind = Kind::None;
  std::string codec;
  double kbps = 0;
  double cutoffHz = 0;
  bool fromLossy = false;

  bool operator==(const VerdictSource&) const = default;
};

struct Verdict {
  VerdictClass kind = VerdictClass::Inconclusive;
  double confidence = 0;     // the share of the weighted evidence that agrees, lowered when there is little
  double cutoffHz = 0;       // the agreeing segments' cutoff
  double dropDb = 0;
  double widthHz = 0;
  VerdictSource source;
  std::vector<SegmentVerdict> segments;
  std::vector<VerdictReason> reasons;
};

}  // namespace sonavue
