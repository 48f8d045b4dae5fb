// The sound cues found by name, and the reader of their WAVE files.
#include "sound/cues.h"

#include <cstddef>

#include "sound/cue_table.h"

namespace sound {
namespace {

// kCueFiles' own index of the cue of that name; none for "default" or a name outside the set.
std::optional<size_t> index_of(std::string_view name) {
  for (size_t i = 0; i < kCueFiles.size(); ++i) {
    if (kCueFiles[i] == name && name != "default") {
      return i;
    }
  }
  return std::nullopt;
}

uint32_t le16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(b[at] | b[at + 1] << 8);
}

uint32_t le32(std::span<const uint8_t> b, size_t at) {
  return le16(b, at) | le16(b, at + 2) << 16;
}

bool tag_is(std::span<const uint8_t> b, size_t at, std::string_view tag) {
  return std::string_view(reinterpret_cast<const char*>(b.data() + at), 4) == tag;
}

}  // namespace

std::span<const uint8_t> find_cue(std::string_view name) {
  const std::optional<size_t> i = index_of(name);
  return i ? cue_file(*i) : std::span<const uint8_t>{};
}

std::span<const uint8_t> default_cue() {
  return cue_file(kCueFiles.size() - 1);
}

std::optional<Pcm8> parse_wave(std::span<const uint8_t> b, std::string& error) {
  // RIFF header (12) + "fmt " header and body (8 + 16) + "data" header (8).
  constexpr size_t kHeader = 44;
  if (b.size() < kHeader) {
    error = "only " + std::to_string(b.size()) + " bytes, shorter than a WAVE header";
    return std::nullopt;
  }
  if (!tag_is(b, 0, "RIFF") || !tag_is(b, 8, "WAVE")) {
    error = "not a RIFF WAVE file";
    return std::nullopt;
  }
  if (le32(b, 4) != b.size() - 8) {
    error = "the RIFF size " + std::to_string(le32(b, 4)) + " does not match the file's " +
            std::to_string(b.size()) + " bytes";
    return std::nullopt;
  }
  if (!tag_is(b, 12, "fmt ") || le32(b, 16) != 16) {
    error = "the first chunk is not a 16-byte \"fmt \" chunk";
    return std::nullopt;
  }
  struct Field {
    const char* what;
    uint32_t value;
    uint32_t want;
  };
  const Field fields[] = {
      {"format tag", le16(b, 20), 1},
      {"channels", le16(b, 22), 1},
      {"samples per second", le32(b, 24), kCueRate},
      {"bytes per second", le32(b, 28), kCueRate},
      {"block alignment", le16(b, 32), 1},
      {"bits per sample", le16(b, 34), 8},
  };
  for (const Field& f : fields) {
    if (f.value != f.want) {
      error = std::string(f.what) + " is " + std::to_string(f.value) + ", not " +
              std::to_string(f.want);
      return std::nullopt;
    }
  }
  if (!tag_is(b, 36, "data")) {
    error = "the second chunk is not \"data\"";
    return std::nullopt;
  }
  // Compared in 64 bits so that a huge stated size cannot wrap round.
  const uint64_t data_size = le32(b, 40);
  const uint64_t padded = data_size + data_size % 2;
  if (kHeader + padded != b.size()) {
    error = "the data chunk of " + std::to_string(data_size) + " bytes" +
            (data_size % 2 != 0 ? " (and its pad byte)" : "") + " does not end the file of " +
            std::to_string(b.size()) + " bytes";
    return std::nullopt;
  }
  return Pcm8{b.subspan(kHeader, static_cast<size_t>(data_size))};
}

std::optional<size_t> cue_to_play(std::string_view name) {
  std::string error;
  const size_t beep = kCueFiles.size() - 1;
  const size_t which = index_of(name).value_or(beep);
  if (cue_file(which).empty()) {
    return std::nullopt;  // not there yet (the page): silence, not the default beep
  }
  if (parse_wave(cue_file(which), error)) {
    return which;
  }
  // Our own default cue is checked by the tests; should it ever be unreadable, stay silent.
  if (parse_wave(default_cue(), error)) {
    return beep;
  }
  return std::nullopt;
}

std::span<const uint8_t> cue_samples(std::string_view name) {
  std::string error;
  const std::optional<size_t> which = cue_to_play(name);
  if (!which) {
    return {};
  }
  return parse_wave(cue_file(*which), error)->samples;
}

}  // namespace sound
