#include "HersheySimplex.h"

namespace drawing {

// From rowmans.jhf of the Hershey fonts (Debian's hershey-fonts-data), which asks that these
// acknowledgements go with the data:
// - The Hershey Fonts were originally created by Dr. A. V. Hershey while working at the U. S.
//   National Bureau of Standards.
// - The format of the Font data in this distribution was originally created by James Hurt,
//   Cognition, Inc., 900 Technology Park Drive, Billerica, MA 01821.
// clang-format off
const std::array<std::string_view, 96> HersheySimplexGlyphs{
    R"jhf(JZ)jhf", // U+0020
    R"jhf(MWRFRT RRYQZR[SZRY)jhf", // U+0021
    R"jhf(JZNFNM RVFVM)jhf", // U+0022
    R"jhf(H]SBLb RYBRb RLOZO RKUYU)jhf", // U+0023
    R"jhf(H\PBP_ RTBT_ RYIWGTFPFMGKIKKLMMNOOUQWRXSYUYXWZT[P[MZKX)jhf", // U+0024
    R"jhf(F^[FI[ RNFPHPJOLMMKMIKIIJGLFNFPGSHVHYG[F RWTUUTWTYV[X[ZZ[X[VYTWT)jhf", // U+0025
    R"jhf(E_\O\N[MZMYNXPVUTXRZP[L[JZIYHWHUISJRQNRMSKSIRGPFNGMIMKNNPQUXWZY[[[\Z\Y)jhf", // U+0026
    R"jhf(MWRHQGRFSGSIRKQL)jhf", // U+0027
    R"jhf(KYVBTDRGPKOPOTPYR]T`Vb)jhf", // U+0028
    R"jhf(KYNBPDRGTKUPUTTYR]P`Nb)jhf", // U+0029
    R"jhf(JZRFRR RMIWO RWIMO)jhf", // U+002A
    R"jhf(E_RIR[ RIR[R)jhf", // U+002B
    R"jhf(MWSZR[QZRYSZS\R^Q_)jhf", // U+002C
    R"jhf(E_IR[R)jhf", // U+002D
    R"jhf(MWRYQZR[SZRY)jhf", // U+002E
    R"jhf(G][BIb)jhf", // U+002F
    R"jhf(H\QFNGLJKOKRLWNZQ[S[VZXWYRYOXJVGSFQF)jhf", // U+0030
    R"jhf(H\NJPISFS[)jhf", // U+0031
    R"jhf(H\LKLJMHNGPFTFVGWHXJXLWNUQK[Y[)jhf", // U+0032
    R"jhf(H\MFXFRNUNWOXPYSYUXXVZS[P[MZLYKW)jhf", // U+0033
    R"jhf(H\UFKTZT RUFU[)jhf", // U+0034
    R"jhf(H\WFMFLOMNPMSMVNXPYSYUXXVZS[P[MZLYKW)jhf", // U+0035
    R"jhf(H\XIWGTFRFOGMJLOLTMXOZR[S[VZXXYUYTXQVOSNRNOOMQLT)jhf", // U+0036
    R"jhf(H\YFO[ RKFYF)jhf", // U+0037
    R"jhf(H\PFMGLILKMMONSOVPXRYTYWXYWZT[P[MZLYKWKTLRNPQOUNWMXKXIWGTFPF)jhf", // U+0038
    R"jhf(H\XMWPURRSQSNRLPKMKLLINGQFRFUGWIXMXRWWUZR[P[MZLX)jhf", // U+0039
    R"jhf(MWRMQNROSNRM RRYQZR[SZRY)jhf", // U+003A
    R"jhf(MWRMQNROSNRM RSZR[QZRYSZS\R^Q_)jhf", // U+003B
    R"jhf(F^ZIJRZ[)jhf", // U+003C
    R"jhf(E_IO[O RIU[U)jhf", // U+003D
    R"jhf(F^JIZRJ[)jhf", // U+003E
    R"jhf(I[LKLJMHNGPFTFVGWHXJXLWNVORQRT RRYQZR[SZRY)jhf", // U+003F
    R"jhf(E`WNVLTKQKOLNMMPMSNUPVSVUUVS RQKOMNPNSOUPV RWKVSVUXVZV\T]Q]O\L[JYHWGTFQFNGLHJJILHOHRIUJWLYNZQ[T[WZYYZX RXKWSWUXV)jhf", // U+0040
    R"jhf(I[RFJ[ RRFZ[ RMTWT)jhf", // U+0041
    R"jhf(G\KFK[ RKFTFWGXHYJYLXNWOTP RKPTPWQXRYTYWXYWZT[K[)jhf", // U+0042
    R"jhf(H]ZKYIWGUFQFOGMILKKNKSLVMXOZQ[U[WZYXZV)jhf", // U+0043
    R"jhf(G\KFK[ RKFRFUGWIXKYNYSXVWXUZR[K[)jhf", // U+0044
    R"jhf(H[LFL[ RLFYF RLPTP RL[Y[)jhf", // U+0045
    R"jhf(HZLFL[ RLFYF RLPTP)jhf", // U+0046
    R"jhf(H]ZKYIWGUFQFOGMILKKNKSLVMXOZQ[U[WZYXZVZS RUSZS)jhf", // U+0047
    R"jhf(G]KFK[ RYFY[ RKPYP)jhf", // U+0048
    R"jhf(NVRFR[)jhf", // U+0049
    R"jhf(JZVFVVUYTZR[P[NZMYLVLT)jhf", // U+004A
    R"jhf(G\KFK[ RYFKT RPOY[)jhf", // U+004B
    R"jhf(HYLFL[ RL[X[)jhf", // U+004C
    R"jhf(F^JFJ[ RJFR[ RZFR[ RZFZ[)jhf", // U+004D
    R"jhf(G]KFK[ RKFY[ RYFY[)jhf", // U+004E
    R"jhf(G]PFNGLIKKJNJSKVLXNZP[T[VZXXYVZSZNYKXIVGTFPF)jhf", // U+004F
    R"jhf(G\KFK[ RKFTFWGXHYJYMXOWPTQKQ)jhf", // U+0050
    R"jhf(G]PFNGLIKKJNJSKVLXNZP[T[VZXXYVZSZNYKXIVGTFPF RSWY])jhf", // U+0051
    R"jhf(G\KFK[ RKFTFWGXHYJYLXNWOTPKP RRPY[)jhf", // U+0052
    R"jhf(H\YIWGTFPFMGKIKKLMMNOOUQWRXSYUYXWZT[P[MZKX)jhf", // U+0053
    R"jhf(JZRFR[ RKFYF)jhf", // U+0054
    R"jhf(G]KFKULXNZQ[S[VZXXYUYF)jhf", // U+0055
    R"jhf(I[JFR[ RZFR[)jhf", // U+0056
    R"jhf(F^HFM[ RRFM[ RRFW[ R\FW[)jhf", // U+0057
    R"jhf(H\KFY[ RYFK[)jhf", // U+0058
    R"jhf(I[JFRPR[ RZFRP)jhf", // U+0059
    R"jhf(H\YFK[ RKFYF RK[Y[)jhf", // U+005A
    R"jhf(KYOBOb RPBPb ROBVB RObVb)jhf", // U+005B
    R"jhf(KYKFY^)jhf", // U+005C
    R"jhf(KYTBTb RUBUb RNBUB RNbUb)jhf", // U+005D
    R"jhf(JZPLRITL RMORJWO RRJR[)jhf", // U+005E
    R"jhf(JZJ]Z])jhf", // U+005F
    R"jhf(MWSFRGQIQKRLSKRJ)jhf", // U+0060
    R"jhf(I\XMX[ RXPVNTMQMONMPLSLUMXOZQ[T[VZXX)jhf", // U+0061
    R"jhf(H[LFL[ RLPNNPMSMUNWPXSXUWXUZS[P[NZLX)jhf", // U+0062
    R"jhf(I[XPVNTMQMONMPLSLUMXOZQ[T[VZXX)jhf", // U+0063
    R"jhf(I\XFX[ RXPVNTMQMONMPLSLUMXOZQ[T[VZXX)jhf", // U+0064
    R"jhf(I[LSXSXQWOVNTMQMONMPLSLUMXOZQ[T[VZXX)jhf", // U+0065
    R"jhf(MYWFUFSGRJR[ ROMVM)jhf", // U+0066
    R"jhf(I\XMX]W`VaTbQbOa RXPVNTMQMONMPLSLUMXOZQ[T[VZXX)jhf", // U+0067
    R"jhf(I\MFM[ RMQPNRMUMWNXQX[)jhf", // U+0068
    R"jhf(NVQFRGSFREQF RRMR[)jhf", // U+0069
    R"jhf(MWRFSGTFSERF RSMS^RaPbNb)jhf", // U+006A
    R"jhf(IZMFM[ RWMMW RQSX[)jhf", // U+006B
    R"jhf(NVRFR[)jhf", // U+006C
    R"jhf(CaGMG[ RGQJNLMOMQNRQR[ RRQUNWMZM\N]Q][)jhf", // U+006D
    R"jhf(I\MMM[ RMQPNRMUMWNXQX[)jhf", // U+006E
    R"jhf(I\QMONMPLSLUMXOZQ[T[VZXXYUYSXPVNTMQM)jhf", // U+006F
    R"jhf(H[LMLb RLPNNPMSMUNWPXSXUWXUZS[P[NZLX)jhf", // U+0070
    R"jhf(I\XMXb RXPVNTMQMONMPLSLUMXOZQ[T[VZXX)jhf", // U+0071
    R"jhf(KXOMO[ ROSPPRNTMWM)jhf", // U+0072
    R"jhf(J[XPWNTMQMNNMPNRPSUTWUXWXXWZT[Q[NZMX)jhf", // U+0073
    R"jhf(MYRFRWSZU[W[ ROMVM)jhf", // U+0074
    R"jhf(I\MMMWNZP[S[UZXW RXMX[)jhf", // U+0075
    R"jhf(JZLMR[ RXMR[)jhf", // U+0076
    R"jhf(G]JMN[ RRMN[ RRMV[ RZMV[)jhf", // U+0077
    R"jhf(J[MMX[ RXMM[)jhf", // U+0078
    R"jhf(JZLMR[ RXMR[P_NaLbKb)jhf", // U+0079
    R"jhf(J[XMM[ RMMXM RM[X[)jhf", // U+007A
    R"jhf(KYTBRCQDPFPHQJRKSMSOQQ RRCQEQGRISJTLTNSPORSTTVTXSZR[Q]Q_Ra RQSSUSWRYQZP\P^Q`RaTb)jhf", // U+007B
    R"jhf(NVRBRb)jhf", // U+007C
    R"jhf(KYPBRCSDTFTHSJRKQMQOSQ RRCSESGRIQJPLPNQPURQTPVPXQZR[S]S_Ra RSSQUQWRYSZT\T^S`RaPb)jhf", // U+007D
    R"jhf(F^IUISJPLONOPPTSVTXTZS[Q RISJQLPNPPQTTVUXUZT[Q[O)jhf", // U+007E
    R"jhf(KYQFOGNINKOMQNSNUMVKVIUGSFQF)jhf", // U+00B0
};
// clang-format on

} // namespace drawing
