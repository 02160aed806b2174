#!/usr/bin/perl
# Writes a workbook with an independent BIFF8 writer, for the reader tests.
# Usage: writeexcel_fixture.pl <output.xls> <plain|1904|compat>
use strict;
use warnings;
use utf8;
use Spreadsheet::WriteExcel;

my ($path, $variant) = @ARGV;
die "usage: $0 <output.xls> <plain|1904|compat>\n" unless defined $variant;

my $wb = Spreadsheet::WriteExcel->new($path) or die "cannot create $path: $!\n";
$wb->set_1904() if $variant eq '1904';
$wb->compatibility_mode() if $variant eq 'compat';

my $ymd = $wb->add_format(num_format => 'yyyy/mm/dd');

# A diary-shaped sheet: date, weight, body fat, two levels, two comments, photo.
my $diary = $wb->add_worksheet('St_Kumipo');
my @rows = (
    ['2024-01-05T', 65.4, 21.5, 0, 1, "朝はパン\r\n夜は鍋", '散歩 30 分', '20240105.bmp'],
    ['2024-01-06T', undef, 22, 2, 2, '1/2', '3', ''],
    ['2024-01-07T', 64.95, undef, 1, 0, 'x' x 300, 'ジョギング' x 2000, ''],
);
for my $r (0 .. $#rows) {
    my @v = @{ $rows[$r] };
    $diary->write_date_time($r, 0, $v[0], $ymd);
    $diary->write_number($r, 1, $v[1]) if defined $v[1];
    $diary->write_number($r, 2, $v[2]) if defined $v[2];
    $diary->write_number($r, 3, $v[3]);
    $diary->write_number($r, 4, $v[4]);
    $diary->write_string($r, 5, $v[5]) if length $v[5];
    $diary->write_string($r, 6, $v[6]) if length $v[6];
    $diary->write_string($r, 7, $v[7]) if length $v[7];
}

# Number formats: which of them show dates.
my $formats = $wb->add_worksheet('Formats');
my @formats = (
    [14, 1], ['yyyy"年"m"月"d"日"', 1], ['[$-411]ge.m.d', 1], ['h:mm', 1], ['m/d/yy h:mm', 1],
    ['0.00E+00', 0], ['"d"0', 0], ['General', 0], ['[Red]0.0', 0], ['#,##0', 0], ['[h]:mm', 1],
);
for my $i (0 .. $#formats) {
    my $f = $wb->add_format(num_format => $formats[$i][0]);
    $formats->write_number($i, 0, 45296.5, $f);
    $formats->write_number($i, 1, $formats[$i][1]);
}

# Other cell kinds: booleans, errors, cached formula results, blanks.
my $misc = $wb->add_worksheet('Misc');
$misc->write_formula(0, 0, '=1+1', undef, 2);
$misc->write_formula(1, 0, '="a"&"b"', undef, 'ab');
$misc->write_formula(2, 0, '=1=1', undef, 'TRUE');
$misc->write_formula(3, 0, '=NA()', undef, '#N/A');
$misc->write_blank(4, 0, $ymd);
$misc->write_number(5, 0, -1.25);
$misc->write_number(6, 0, 123456789012);
$misc->write_string(7, 0, 'Zürich');
$misc->write_number(65535, 255, 7);

$wb->close() or die "cannot write $path\n";
