#pragma once

/// \file
/// Everything the module sees of the CAD host: the objects of its type library CadMacro_TLB.
#include "host/CadLayerManagerMC.h"
#include "host/CadMath.h"
#include "host/CadSObj.h"
#include "host/CadSelectionSet.h"
#include "host/HostTypes.h"
#include "host/ICadComplexPoly.h"
#include "host/ICadCoor.h"
#include "host/ICadEnumSet.h"
#include "host/ICadObj.h"
#include "host/ICadPline.h"
#include "host/ICadPolyCollection.h"
#include "host/Layer.h"
#include "host/PickHolder.h"
#include "host/PieceList.h"
#include "host/Region.h"
#include "host/Selection.h"
