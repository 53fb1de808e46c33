// The Windows facilities the system uses, behind one interface.
//
// Two implementations: platform/win32 (the real Windows calls) and platform/sim
// (an in-process simulated desktop for the native tests). The system's own code
// (startup/, engine/, userdict/, phone/, accessories/) talks to the platform only
// through these headers and calls every facility on one `Platform`. Every text is
// a GBK byte string held in std::string.
//
// The facilities are declared by role, one header each; `Platform` is all of them.
#pragma once

#include "platform/encodings.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/network.h"
#include "platform/sound.h"
#include "platform/speech.h"
#include "platform/system.h"
#include "platform/types.h"
#include "platform/win_constants.h"
#include "platform/window_toolkit.h"

namespace ime {

// One running copy of the program sees the platform through this interface.
class Platform : public WindowToolkit,
                 public KeyboardFacilities,
                 public SpeechFacilities,
                 public SoundFacilities,
                 public EncodingFacilities,
                 public NetworkFacilities,
                 public FileFacilities,
                 public SystemFacilities {};

}  // namespace ime
