// The presentation program's object model and the seam its backends plug into.
#pragma once

#include "Backend.h"
#include "DeckData.h"
#include "ObjectModel.h"
#include "OfficeConstants.h"
#include "OfficeError.h"
