// Everything an element class is written with.
#pragma once

#include "Address.h"
#include "AttributeTable.h"
#include "CodedRead.h"
#include "Decimal64.h"
#include "DmIo.h"
#include "Dump.h"
#include "DumpFlag.h"
#include "Failure.h"
#include "FirstChild.h"
#include "IntegerSetText.h"
#include "LinkName.h"
#include "Opt.h"
#include "OwnedList.h"
#include "PresentText.h"
#include "Zone.h"
#include "SwitchPair.h"
