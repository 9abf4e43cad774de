/* Tiny consumer of an installed library: prints the version record. */
#include <stdio.h>
#include <string.h>

#include <qxvmd.h>

int main(void) {
    const qxvLibVersion *v = qxvmdGetLibVersion();
    printf("%d.%d build %d.%d (%s)\n", v->major, v->minor, v->majorBuild, v->build, v->versionText);
    return (v->major == 6 && strcmp(v->processorCode, "z3") == 0) ? 0 : 1;
}
