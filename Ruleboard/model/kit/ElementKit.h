// Everything an element class is written with.
#pragma once

#include "Address.h"
#include "AttributeTable.h"
#include "DmIo.h"
#include "Dump.h"
#include "Failure.h"
#include "FixedText.h"
#include "LinkName.h"
#include "Opt.h"
#include "OwnedList.h"
#include "PresentText.h"
#include "Zone.h"
