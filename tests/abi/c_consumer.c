/* A C99 translation unit that includes the public header and calls into the
 * shared library; it fails to compile if the header stops being plain C. */
#include "qxvmd.h"

int qxvtest_c_consumer_major(void);
int qxvtest_c_consumer_status_sum(void);

int qxvtest_c_consumer_major(void) {
    const qxvLibVersion *v = qxvmdGetLibVersion();
    qxvRegionSize size = {16, 8};
    qxvSampleRect rect = {0, 0, 4, 4};
    qxvSamplePoint pt = {1, 2};
    qxvMotionVector16 mv = {-3, 5};
    (void)size; (void)rect; (void)pt; (void)mv;
    return v->major;
}

int qxvtest_c_consumer_status_sum(void) {
    qxvStatus s = qxvStatusBadBitPosition;
    return (int)s + (int)qxvStatusMissingPointer;
}
