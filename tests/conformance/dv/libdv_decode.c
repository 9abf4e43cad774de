/* Decodes every frame of a raw DV25 stream with libdv to packed YUY2
 * (used by make_reference.sh as the second reference decoder). */
#include <libdv/dv.h>
#include <stdio.h>
#include <stdlib.h>

int main(int argc, char **argv) {
  if (argc != 3) return 2;
  FILE *in = fopen(argv[1], "rb"), *out = fopen(argv[2], "wb");
  if (!in || !out) return 1;
  dv_decoder_t *dv = dv_decoder_new(0, 0, 0);
  dv->quality = DV_QUALITY_BEST;
  static unsigned char buf[144000], pix[720 * 576 * 2];
  for (;;) {
    if (fread(buf, 1, 120000, in) != 120000) break;
    dv_parse_header(dv, buf);
    size_t rest = dv->frame_size - 120000;
    if (rest && fread(buf + 120000, 1, rest, in) != rest) break;
    unsigned char *pixels[3] = {pix, 0, 0};
    int pitches[3] = {720 * 2, 0, 0};
    dv_decode_full_frame(dv, buf, e_dv_color_yuv, pixels, pitches);
    fwrite(pix, 1, (size_t)720 * 2 * dv->height, out);
  }
  dv_decoder_free(dv);
  fclose(in);
  fclose(out);
  return 0;
}
