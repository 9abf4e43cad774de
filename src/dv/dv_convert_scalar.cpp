// Scalar twins of the DV conversion kernels, from the one model.
#include "dv/dv_convert.h"
#include "dv/dv_convert_model.h"

using namespace dvconv;

// Each use of this macro emits one externally visible function that binds a form to the shared
// convert loop. The form alone picks blocks, means and chroma positions; the loop adds 128, clamps
// and stores luma, Cb, luma, Cr. Nothing is kept between calls.
#define QXV_DV_TWIN(name, form) \
  void name##_scalar(const int16_t* mb, uint8_t* dst, int32_t step) { convert<form>(mb, dst, step); }

// Form411 gives 8 rows of 16 pairs, so 64 bytes are written per row and rows start step bytes
// apart.
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_5MBDV, Form411)
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_EdgeDV, Form411Edge)
QXV_DV_TWIN(ownqxviYCrCb420ToYCbCr422_5MBDV, Form420)
QXV_DV_TWIN(ownqxviYCrCb422ToYCbCr422_5MBDV, Form422)
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_16x4x5MB_DV, Form411Reduced)
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_8x8MB_DV, Form411EdgeReduced)
QXV_DV_TWIN(ownqxviYCrCb420ToYCbCr422_8x8x5MB_DV, Form420Reduced)
QXV_DV_TWIN(ownqxviYCrCb422ToYCbCr422_8x4x5MB_DV, Form422Reduced)
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_ZoomOut2_5MBDV, Form411Zoom2)
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_ZoomOut2_EdgeDV, Form411EdgeZoom2)
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_ZoomOut4_5MBDV, Form411Zoom4)
QXV_DV_TWIN(ownqxviYCrCb411ToYCbCr422_ZoomOut4_EdgeDV, Form411EdgeZoom4)
QXV_DV_TWIN(ownqxviYCrCb420ToYCbCr422_ZoomOut2_5MBDV, Form420Zoom2)
QXV_DV_TWIN(ownqxviYCrCb420ToYCbCr422_ZoomOut4_5MBDV, Form420Zoom4)

void ownqxviYCrCb422ToYCbCr422_10HalvesMB16x8_DV100_scalar(const int16_t* mb, uint8_t* first, uint8_t* second,
                                                            int32_t step) {
  // Half 0 reads luma blocks 0 and 1, Cr 4 and Cb 6.
  convert<FormDV100Half<0>>(mb, first, step);
  // Half 1 reads blocks 2, 3, 5 and 7, so mb must hold 512 coefficients.
  convert<FormDV100Half<1>>(mb, second, step);
}
