#pragma once

/// \file
/// Everything the module sees of the CAD host.
#include "host/HostTypes.h"
#include "host/INCComplexPoly.h"
#include "host/INCCoor.h"
#include "host/INCEnumSet.h"
#include "host/INCPline.h"
#include "host/INCPolyCollection.h"
#include "host/INetCadObj.h"
#include "host/Layer.h"
#include "host/NCMath.h"
#include "host/NCSObj.h"
#include "host/NCSelectionSet.h"
#include "host/NetcadLayerManagerMC.h"
#include "host/PickHolder.h"
#include "host/PieceList.h"
#include "host/Region.h"
#include "host/Selection.h"
