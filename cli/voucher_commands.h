// voucher add / change / delete / show: vouchers kept by hand from a script.
#pragma once

#include "cli/cli_context.h"

int runVoucherAdd(CliContext& ctx, const QStringList& args);
int runVoucherChange(CliContext& ctx, const QStringList& args);
int runVoucherDelete(CliContext& ctx, const QStringList& args);
int runVoucherShow(CliContext& ctx, const QStringList& args);
