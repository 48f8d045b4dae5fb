// Tests of PNG decoding and encoding: channel order, straight alpha, refusals with reasons.
#include "archive/png_image.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/archive/png_craft.h"
#include "tests/archive/test_files.h"

namespace archive {
namespace {

using testing::craft_png;
using ::testing::HasSubstr;

TEST(PngImage, DecodesHandMadePixelsIntoAbgr) {
  // Two rows of two pixels, RGBA bytes as the file holds them.
  const std::vector<uint8_t> rgba = {0x11, 0x22, 0x33, 0x44, 0xFF, 0x00, 0x00, 0xFF,
                                     0x00, 0xFF, 0x00, 0x80, 0x12, 0x34, 0x56, 0x00};
  std::string error;
  auto image = decode_png(craft_png(2, 2, rgba, 2, 2), error);
  ASSERT_TRUE(image) << "a well-formed 2 x 2 PNG must decode: " << error;
  ASSERT_EQ(image->width, 2) << "width taken from the header";
  ASSERT_EQ(image->height, 2) << "height taken from the header";
  // The file's bytes 11 22 33 44 are red, green, blue and alpha; red goes into the lowest byte,
  // which gives 0x44332211. The last pixel has alpha 0 and still keeps 0x563412, which
  // premultiplied alpha would have lost.
  const std::vector<uint32_t> expected = {0x44332211, 0xFF0000FF, 0x8000FF00, 0x00563412};
  EXPECT_EQ(image->pixels, expected)
      << "pixels must be 0xAABBGGRR, row-major, with straight alpha (a fully transparent "
         "pixel keeps its colour)";
}

TEST(PngImage, EncodeThenDecodeGivesTheSamePixels) {
  Image image;
  image.width = 5;
  image.height = 3;
  for (uint32_t i = 0; i < 15; ++i) {
    // The first pixel is 0x01020304, with a different value in each channel, so swapped channels
    // cannot pass unnoticed. Each step changes all four channels, alpha included.
    image.pixels.push_back(i * 0x11223344u + 0x01020304u);
  }
  std::vector<uint8_t> png = encode_png(image);
  ASSERT_FALSE(png.empty()) << "a 5 x 3 picture must encode";
  std::string error;
  auto back = decode_png(png, error);
  ASSERT_TRUE(back) << "our own PNG must decode: " << error;
  EXPECT_EQ(back->width, 5) << "width survives the round trip";
  EXPECT_EQ(back->height, 3) << "height survives the round trip";
  EXPECT_EQ(back->pixels, image.pixels) << "every channel of every pixel survives the round trip";
}

TEST(PngImage, UnpackedKeepsEveryPixelUncompressedInTheFewestChannels) {
  // A picture of varied pixels (deflate would pack its repeats), opaque and then not.
  Image opaque;
  opaque.width = 300;  // rows of 900 bytes: several stored blocks and IDAT chunks
  opaque.height = 100;
  for (uint32_t i = 0; i < 300u * 100u; ++i) {
    // The largest product is 6 * 0x00102030 = 0x0060C120, which stays below the alpha byte, so
    // each pixel remains opaque.
    opaque.pixels.push_back(0xFF000000u | ((i % 7) * 0x00102030u));
  }
  Image see_through = opaque;
  // A single pixel with alpha 0x80 is enough to require the fourth channel for the whole picture.
  see_through.pixels[4321] = 0x80123456;
  struct Case {
    const char* name;
    const Image& image;
    std::size_t channels;
  };
  const Case cases[] = {{"every pixel opaque: RGB", opaque, 3}, {"one half-clear: RGBA", see_through, 4}};
  for (const Case& c : cases) {
    const std::vector<uint8_t> png = encode_png_unpacked(c.image);
    ASSERT_FALSE(png.empty()) << c.name << ": must encode";
    std::string error;
    auto back = decode_png(png, error);
    ASSERT_TRUE(back) << c.name << ": our own PNG must decode: " << error;
    EXPECT_EQ(back->pixels, c.image.pixels) << c.name << ": every pixel survives";
    // Byte 25 follows the 8-byte signature, the chunk's length and type (8), width and height (8)
    // and the bit depth (1). PNG colour type 2 is RGB and 6 is RGBA.
    EXPECT_EQ(png[25], c.channels == 3 ? 2 : 6) << c.name << ": the header's colour type";
    // PNG puts one filter byte before each row, hence the height: 30000 x 3 + 100 = 90100 bytes
    // for RGB and 120100 for RGBA. The 1024 bytes allowed below leave room for the signature,
    // chunk framing and stored-block headers.
    const std::size_t plain = c.image.pixels.size() * c.channels + std::size_t(c.image.height);
    EXPECT_GE(png.size(), plain) << c.name << ": nothing is compressed";
    EXPECT_LT(png.size(), plain + 1024) << c.name << ": and little is added around the pixels";
  }
  EXPECT_TRUE(encode_png_unpacked(Image{2, 2, {1, 2, 3}}).empty())
      << "a pixel count short of width x height cannot be written";
  EXPECT_TRUE(encode_png_unpacked(Image{}).empty()) << "nor a picture of no pixels";
}

TEST(PngImage, RefusesWhatIsNotAPictureItCanLoad) {
  std::vector<uint8_t> good = craft_png(2, 1, std::vector<uint8_t>(8, 0x7F), 2, 1);
  std::vector<uint8_t> bad_crc = good;
  bad_crc[29] ^= 0xFF;                                              // the last byte of IHDR's CRC
  // Signature and IHDR take 33 bytes and IDAT's length and type 8 more, so a cut at 45 keeps four
  // bytes of the zlib stream.
  std::vector<uint8_t> truncated(good.begin(), good.begin() + 45);  // inside IDAT
  // One row of data under a header that claims two. craft_png computes the checksums over what it
  // writes, so they are correct and only the missing row can cause the refusal.
  std::vector<uint8_t> short_data = craft_png(2, 1, std::vector<uint8_t>(8, 0), 2, 2);
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    const char* reason;
  };
  // The two size cases carry a single pixel of data, yet the expected reason is the claimed size,
  // so the limit has to be tested before the pixels are decoded. 4097 is one above the largest
  // side allowed.
  const Case cases[] = {
      {"no bytes", {}, "no PNG signature"},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, "no PNG signature"},
      {"damaged header CRC", bad_crc, "IHDR: CRC error"},
      {"cut inside the pixel data", truncated, "does not decode"},
      {"fewer rows than the header claims", short_data, "does not decode"},
      {"huge claim", craft_png(1, 1, {1, 2, 3, 4}, 100000, 100000),
       "claims 100000 x 100000 pixels"},
      {"one pixel too wide", craft_png(1, 1, {1, 2, 3, 4}, 4097, 1), "claims 4097 x 1 pixels"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto image = decode_png(c.data, error);
    EXPECT_FALSE(image) << c.name << ": must be refused";
    EXPECT_THAT(error, HasSubstr(c.reason)) << c.name << ": the message must say why";
  }
}

TEST(PngImage, LargestAllowedSideStillDecodes) {
  std::string error;
  // A single row keeps the raw data at 4096 x 4 + 1 = 16385 bytes, within the one stored block
  // that zlib_stored can write.
  auto image = decode_png(craft_png(4096, 1, std::vector<uint8_t>(4096 * 4, 9), 4096, 1), error);
  ASSERT_TRUE(image) << "4096 pixels a side is within the limit: " << error;
  EXPECT_EQ(image->pixels.size(), 4096u) << "all 4096 pixels decoded";
}

TEST(PngImage, EncodeRefusesPicturesWithoutPixels) {
  struct Case {
    const char* name;
    Image image;
  };
  // The second picture has three pixels where 2 x 2 needs four; encoding it by its stated size
  // would read past the end of the vector.
  const Case cases[] = {
      {"0 x 0", Image{}},
      {"pixel count short of width x height", Image{2, 2, {1, 2, 3}}},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(encode_png(c.image).empty()) << c.name << ": no PNG can hold this";
  }
}

TEST(PngImage, WritePngFileNamesThePathOnFailure) {
  testing::TempDir dir("png_image_test");
  Image image{1, 1, {0xFF0000FF}};
  std::string error;
  // This must succeed before the file is read back, and it shows that the folder is writable, so
  // the failure below comes from the path.
  ASSERT_TRUE(write_png_file(dir / "ok.png", image, error)) << error;
  auto back = decode_png(testing::read_bytes(dir / "ok.png"), error);
  ASSERT_TRUE(back) << "the written file must decode: " << error;
  EXPECT_EQ(back->pixels, image.pixels) << "the written file holds the picture";

  // The parent folder is not created, so opening the file must fail; write_png_file is expected to
  // report that rather than make the folder.
  std::filesystem::path into_missing = dir / "no-such-folder" / "x.png";
  EXPECT_FALSE(write_png_file(into_missing, image, error)) << "no folder, no file";
  EXPECT_THAT(error, HasSubstr(into_missing.string())) << "the message names the file";
  EXPECT_THAT(error, HasSubstr("No such file or directory")) << "the message says why";
}

}  // namespace
}  // namespace archive
