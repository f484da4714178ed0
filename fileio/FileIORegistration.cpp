#include "fileio/FileIORegistration.h"

#include "base/core/errors/QXException.h"
#include "fileio/formats/Acclaim2MotionIO.h"
#include "fileio/formats/AcclaimIO.h"
#include "fileio/formats/BVHIO.h"
#include "fileio/formats/CDLCharacterIO.h"
#include "fileio/formats/CSMMotionIO.h"
#include "fileio/formats/FBXIO.h"
#include "fileio/formats/OBJIO.h"
#include "fileio/formats/QXCamIO.h"
#include "fileio/formats/QXCIO.h"
#include "fileio/formats/VIO.h"
#include "fileio/formats/VSKIO.h"
#include "fileio/formats/VSTIO.h"
#include "fileio/formats/XSIIO.h"

#include <atomic>

void registerFileIOClasses()
{
    static std::atomic<bool> registered{false};
    if (registered.exchange(true))
        throw QXException("registerFileIOClasses() runs once per process.");
    // Keys go in this order, each through QXFileIO::registerFormat as its
    // class joins the library: "KPC", "QXCAM", "ASF", "AMC", "BVH", "CDL",
    // "CSM", "FBX", "XSI", "OBJ", "VST", "VSK", "V". The movie reader's "AVI"
    // is registered by the program through the reader's own function.
    QXFileIO::registerFormat<QXCIO>(QXCIO::kKey, false);
    QXFileIO::registerFormat<QXCamIO>(QXCamIO::kKey, false);
    QXFileIO::registerFormat<AcclaimIO>(AcclaimIO::kKey, false);
    QXFileIO::registerFormat<Acclaim2MotionIO>(Acclaim2MotionIO::kKey, false);
    QXFileIO::registerFormat<BVHIO>(BVHIO::kKey, false);
    QXFileIO::registerFormat<CDLCharacterIO>(CDLCharacterIO::kKey, false);
    QXFileIO::registerFormat<CSMMotionIO>(CSMMotionIO::kKey, false);
    QXFileIO::registerFormat<FBXIO>(FBXIO::kKey, false);
    QXFileIO::registerFormat<XSIIO>(XSIIO::kKey, false);
    QXFileIO::registerFormat<OBJIO>(OBJIO::kKey, false);
    QXFileIO::registerFormat<VSTIO>(VSTIO::kKey, false);
    QXFileIO::registerFormat<VSKIO>(VSKIO::kKey, false);
    QXFileIO::registerFormat<VIO>(VIO::kKey, false);
}
