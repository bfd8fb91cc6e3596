// The alignment of a text in its box, shared by the controls and the
// database fields, which both carry one.
#pragma once

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
