// Scalar twins of the PB-frame backward prediction kernels.
#include "mpeg4/pb_pred.h"
#include "mpeg4/pb_pred_model.h"

ownBackPredPBKernel* const BackPredPBTable_H263_scalar[4] = {ownBackPredPBModel<0>, ownBackPredPBModel<1>,
                                                             ownBackPredPBModel<2>, ownBackPredPBModel<3>};
