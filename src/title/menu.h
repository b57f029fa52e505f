#pragma once

void HandleMenuClick();
