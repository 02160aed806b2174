#!/usr/bin/perl
# Writes small workbooks with an independent BIFF8 writer, as seeds of the
# workbook fuzz targets (make_seeds.cpp copies them and extracts their streams).
# Usage: make_seeds.pl <output-dir>
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my ($dir) = @ARGV;
die "usage: $0 <output-dir>\n" unless defined $dir;

# A diary sheet: date, weight, body fat, two levels, two comments, photo name.
sub diary {
    my ($path, %opt) = @_;
    my $wb = Spreadsheet::WriteExcel->new($path) or die "cannot create $path: $!\n";
    $wb->set_1904() if $opt{date1904};
    $wb->compatibility_mode() if $opt{compat};
    my $ymd = $wb->add_format(num_format => 'yyyy/mm/dd');
    my $sheet = $wb->add_worksheet('St_Kumipo');
    $sheet->set_column(0, 0, 12);
    my @rows = (
        ['2025-12-14T', 65.4, 21.5, 0, 1, "朝はパン\r\n夜は鍋", '散歩', '20251214.bmp'],
        ['2025-12-15T', 65.15, undef, 2, 2, '', 'ｼﾞｮｷﾞﾝｸﾞ', ''],
    );
    for my $r (0 .. $#rows) {
        my @v = @{ $rows[$r] };
        $sheet->write_date_time($r, 0, $v[0], $ymd);
        for my $c (1 .. 4) { $sheet->write_number($r, $c, $v[$c]) if defined $v[$c] }
        for my $c (5 .. 7) { $sheet->write_string($r, $c, $v[$c]) if length $v[$c] }
    }
    if ($opt{kinds}) {
        my $misc = $wb->add_worksheet('Misc');
        $misc->write_formula(0, 0, '=1+1', undef, 2);
        $misc->write_formula(1, 0, '="a"&"b"', undef, 'ab');
        $misc->write_formula(2, 0, '=1=1', undef, 'TRUE');
        $misc->write_formula(3, 0, '=NA()', undef, '#N/A');
        $misc->write_number(4, 0, 45296.5, $wb->add_format(num_format => '[$-411]ge.m.d h:mm'));
        $misc->write_blank(5, 0, $ymd);
    }
    $wb->close() or die "cannot write $path\n";
}

diary("$dir/writeexcel_diary.xls");
diary("$dir/writeexcel_1904.xls", date1904 => 1);
diary("$dir/writeexcel_compat.xls", compat => 1, kinds => 1);
