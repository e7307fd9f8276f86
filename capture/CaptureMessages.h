// String resources that capture shows in message boxes.
#pragma once

#include "platform/wintypes.h"

constexpr UINT IDS_MEMORY_ALLOCATION_FAILED = 61446;  // "メモリ・アロケートに失敗しました。"
constexpr UINT IDS_WAVEIN_QUERY_FAILED = 61447;  // "音声入力デバイスのクエリーに失敗しました。"
constexpr UINT IDS_WAVEIN_OPEN_FAILED = 61448;  // "音声入力デバイスのオープンに失敗しました。"
constexpr UINT IDS_WAVEIN_CLOSE_FAILED = 61449;  // "音声入力デバイスのクローズに失敗しました。"
constexpr UINT IDS_WAVEIN_LOST = 61450;  // "音声入力デバイスが使用できなくなりました。"
